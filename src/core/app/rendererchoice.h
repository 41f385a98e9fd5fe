#ifndef RENDERERCHOICE_H
#define RENDERERCHOICE_H

#include <QString>

// Qt Quick's renderer for the machine. Mesa's software rasterisers redraw a whole window per
// frame on the CPU, where Qt Quick's own software renderer repaints only what changed; so on a
// machine without a GPU the terminal draws with the latter. GUI thread only.

// The setting isSoftwareOpenGL of group ZudClient as read before the application exists.
enum class SoftwareOpenGLSetting { Absent, Off, On };

// Returns true iff an OpenGL renderer string (GL_RENDERER) names a software rasteriser:
// llvmpipe, softpipe or swrast.
bool isSoftwareRasteriser(const QString& glRenderer);

// Returns true iff Qt Quick should draw with its software renderer: when the setting asks for
// software OpenGL, or when it is absent and the OpenGL renderer is a software rasteriser (an
// empty renderer text means OpenGL is not available at all).
bool wantsSoftwareRenderer(SoftwareOpenGLSetting setting, const QString& glRenderer);

// Chooses the renderer once the application object exists and before any window: leaves an
// explicit QT_QUICK_BACKEND alone, otherwise asks OpenGL for its renderer when the setting is
// absent, selects the software renderer when wantsSoftwareRenderer() says so, and logs the
// choice.
void chooseQuickRenderer(SoftwareOpenGLSetting setting);

#endif  // RENDERERCHOICE_H
