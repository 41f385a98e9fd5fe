pragma Singleton
import QtQuick 2.0
import "../core"

// Makes and shows the one news window of the program. The window is made here, in a context
// that lasts for the run, so that it outlives the news list that first opened it.
QtObject {
    property Component _component: null

    // Opens news in the shared window (made on first use from component, or NewsWindow.qml),
    // restoring it when minimised.
    function show(news, newsType, obj, component) {
        var window = ApplicationContext.commonNewsWindow;
        if (!window) {
            if (!component) {
                if (!_component)
                    _component = Qt.createComponent("NewsWindow.qml");
                component = _component;
            }
            window = component.createObject(ApplicationContext.mainWindow);
            if (!window) {
                console.warn("SingletonNewsWindow: the news window could not be created:",
                             component.errorString());
                return;
            }
            ApplicationContext.commonNewsWindow = window;
            window.closing.connect(window.clearWebView);
        }
        if (window.visibility === 3 /* Window.Minimized */)
            window.visibility = 2 /* Window.Windowed */;
        window.load(news, newsType, obj);
        window.show();
        // An open window behind the main window would take the news unseen.
        window.raise();
    }
}
