/*
 * Settles Qt Quick's backend in a fixed order: the environment variable, then the setting, then
 * the driver's own renderer text. That text is read from a throwaway OpenGL context, and two
 * functions without state turn setting and text into the decision. Each way through logs one line.
 */
#include "app/rendererchoice.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtGlobal>

namespace {

// The GL_RENDERER text of the machine's OpenGL; empty when no context can be made.
QString openGLRenderer() {
  QOpenGLContext context;
  if (!context.create()) return QString();
  QOffscreenSurface surface;
  // The surface takes the format the context really got, as makeCurrent() needs the two to be
  // compatible.
  surface.setFormat(context.format());
  surface.create();
  if (!context.makeCurrent(&surface)) return QString();
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  // The driver owns the text, so it is copied while the context is still current.
  const QString renderer = text ? QString::fromLatin1(text) : QString();
  context.doneCurrent();
  return renderer;
}

}  // namespace

bool isSoftwareRasteriser(const QString& glRenderer) {
  static const char* const kRasterisers[] = {"llvmpipe", "softpipe", "swrast"};
  for (const char* name : kRasterisers)
    if (glRenderer.contains(QLatin1String(name), Qt::CaseInsensitive)) return true;
  return false;
}

bool wantsSoftwareRenderer(SoftwareOpenGLSetting setting, const QString& glRenderer) {
  switch (setting) {
    case SoftwareOpenGLSetting::On:
      return true;
    case SoftwareOpenGLSetting::Off:
      return false;
    case SoftwareOpenGLSetting::Absent:
      break;
  }
  return glRenderer.isEmpty() || isSoftwareRasteriser(glRenderer);
}

void chooseQuickRenderer(SoftwareOpenGLSetting setting) {
  if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
    qInfo() << "Renderer: Qt Quick backend" << qgetenv("QT_QUICK_BACKEND")
            << "as QT_QUICK_BACKEND asks";
    return;
  }
  // A context is made only when its answer counts. With Off the text stays empty too, but
  // wantsSoftwareRenderer() returns false before it looks at it, so empty does not mean a missing
  // OpenGL there.
  const QString renderer = setting == SoftwareOpenGLSetting::Absent ? openGLRenderer() : QString();
  if (wantsSoftwareRenderer(setting, renderer)) {
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
    if (setting == SoftwareOpenGLSetting::On)
      qInfo() << "Renderer: Qt Quick software renderer, as isSoftwareOpenGL asks";
    else
      qInfo() << "Renderer: Qt Quick software renderer; the OpenGL renderer is"
              << (renderer.isEmpty() ? QStringLiteral("not available") : renderer);
    return;
  }
  if (setting == SoftwareOpenGLSetting::Off)
    qInfo() << "Renderer: OpenGL, as isSoftwareOpenGL asks";
  else
    qInfo() << "Renderer: OpenGL on" << renderer;
}
