import QtQuick 2.9
import QtQuick.Window 2.15
import QtTest 1.1
import ZudTest 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/common"
import "qrc:/zud/components"
import "../data/EndToEnd.js" as EndToEnd

// The shell's dialogs and pop-up windows as the program makes them over its main window, on a
// real screen against the local gateway and, when openbox is installed, under a window manager:
// a dialog is transient for the main window, placed on it, and stays above it when the user
// clicks the main window, so that no window holding the terminal's input can hide behind it.
TestCase {
    id: testCase
    name: "ShellWindowsEndToEnd"
    when: windowShown

    TestWindowManager { id: manager }
    TestScreenGrab { id: screen }

    property bool managed: false
    property var login: null
    property var main: null
    // Sizes seen while the main window was still hidden before the login.
    property var hiddenLayout: null

    function part(name) {
        return findChild(main, name);
    }

    function initTestCase() {
        managed = manager.start();
        if (!managed)
            console.warn("no window manager: the stacking checks are skipped");
        gateway.revive();
        var component = Qt.createComponent("qrc:/zud/components/Login.qml");
        compare(component.status, Component.Ready, component.errorString());
        login = component.createObject(null, {});
        tryVerify(function() { return login.window !== null }, 20000);
        main = login.window;
        // Hidden, the main window is laid out at the size it will show at: under the window
        // manager the maximised one, while it keeps its own size for a restore.
        var maximized = main.maximizedSize();
        hiddenLayout = { maximized: maximized, content: Qt.size(main.contentItem.width,
                                                                main.contentItem.height),
                         window: Qt.size(main.width, main.height) };
        waitForRendering(login.contentItem);
        login.userName = gateway.userName;
        login.password = gateway.password;
        login.login();
        tryCompare(login, "state", login.stateLogined, 30000);
        tryVerify(function() { return main.visible && main.visibility === Window.Maximized },
                  10000);
        EndToEnd.freshFrame(testCase, main);
    }

    function cleanupTestCase() {
        if (login)
            login.logout();
        EndToEnd.destroySharedWindows(testCase, [ApplicationContext.commonNewsWindow,
                                                 SingletonStockSelectionWindow.stockSelectionWindow]);
    }

    // A point of the main window's grid, away from every dialog of the table.
    function mainPoint() {
        return { x: main.x + 60, y: main.y + main.height - 120 };
    }

    // The dialog, shown, is transient for the main window for Qt and for the window manager.
    function verifyTransient(window, name) {
        tryVerify(function() { return window.visible }, 10000, name + " shown");
        compare(window.transientParent, main, name + ": the main window is its parent");
        var mainId = manager.idOf(main);
        verify(mainId !== "", "the main window has a native window");
        tryVerify(function() { return manager.transientFor(window) === mainId }, 10000,
                  name + " carries WM_TRANSIENT_FOR of the main window: "
                  + manager.transientFor(window));
    }

    function verifyCentred(window, name) {
        tryVerify(function() {
            return Math.abs(window.x + window.width / 2 - (main.x + main.width / 2)) <= 1
                    && Math.abs(window.y + window.height / 2 - (main.y + main.height / 2)) <= 1;
        }, 10000, name + " centred on the main window: at " + window.x + "," + window.y);
    }

    // A click on the main window, through the window manager, leaves the dialog above it.
    function verifyAboveAfterClick(window, name) {
        if (!managed)
            return;
        var point = mainPoint();
        verify(manager.click(point.x, point.y, main), "the click reaches the window manager");
        var order = manager.stacking();
        var above = order.indexOf(manager.idOf(window));
        var below = order.indexOf(manager.idOf(main));
        verify(below >= 0 && above > below,
               name + " stays above the main window after a click on it: " + order);
        verify(window.visible, name + " still shown");
    }

    function test_1_order_entry_setup_window() {
        var toolbar = part("toolbar");
        toolbar.myMenu.items[0].trigger();
        var window = null;
        tryVerify(function() { window = findChild(main, "tradeWindow"); return window !== null },
                  10000, "the setup window made");
        verifyTransient(window, "快捷委托设置");
        compare(window.modality, Qt.WindowModal);
        verifyCentred(window, "快捷委托设置");
        verifyAboveAfterClick(window, "快捷委托设置");
        EndToEnd.freshFrame(testCase, window);
        verify(screen.saveScreen("dialog-trade-setup-over-main.png") !== "");
        window.close();
        tryVerify(function() { return findChild(main, "tradeWindow") === null }, 10000,
                  "closed and destroyed");
    }

    function test_2_about_and_exit_question() {
        var toolbar = part("toolbar");
        var cases = [
            { name: "关于", open: function() { toolbar.myMenu.items[2].trigger(); },
              window: function() { return toolbar.dialog; } },
            { name: "是否退出程序", open: function() { main.closeQuery(); },
              window: function() { return part("hintdialog"); } }
        ];
        for (var i = 0; i < cases.length; ++i) {
            var c = cases[i];
            c.open();
            var window = null;
            tryVerify(function() { window = c.window(); return !!window && window.visible },
                      10000, c.name + " shown");
            verifyTransient(window, c.name);
            compare(window.modality, Qt.ApplicationModal);
            verifyCentred(window, c.name);
            verifyAboveAfterClick(window, c.name);
            window.close();
            tryVerify(function() { return !window || !window.visible }, 10000);
        }
        verify(main.visible, "the exit question closed without an answer leaves the program");
    }

    function test_3_alert_settings_dialog_on_the_detail_page() {
        main.navigator.push(ApplicationConfigure.routePathStockDetail, { obj: "SH600000" });
        var alertButton = null;
        tryVerify(function() {
            alertButton = part("alertButton");
            return alertButton !== null && alertButton.visible;
        }, 20000, "the detail page's side bar");
        mouseClick(alertButton);
        var settings = part("settingsButton");
        tryVerify(function() { return settings.visible }, 10000);
        mouseClick(settings);
        var dialog = part("settingDialog");
        verifyTransient(dialog, "短线精灵预警设置");
        // Placed where the alert feed's settings belong, under the tool bar.
        compare(dialog.x, 200);
        verifyAboveAfterClick(dialog, "短线精灵预警设置");
        dialog.close();
    }

    // The news window and the stock-picking window are working windows of their own, with
    // minimise and maximise buttons; they are made over the main window and come to the front
    // whenever they are opened again.
    function test_4_news_and_stock_picking_windows_come_back_to_the_front() {
        var cases = [
            { name: "news",
              open: function() { SingletonNewsWindow.show("about:blank", 2); },
              window: function() { return ApplicationContext.commonNewsWindow; } },
            { name: "stock picking",
              open: function() { SingletonStockSelectionWindow.openWindow("yitu"); },
              window: function() { return SingletonStockSelectionWindow.stockSelectionWindow; } }
        ];
        for (var i = 0; i < cases.length; ++i) {
            var c = cases[i];
            c.open();
            var window = null;
            tryVerify(function() { window = c.window(); return !!window && window.visible },
                      20000, c.name + " shown");
            compare(window.transientParent, main, c.name + ": made over the main window");
            if (managed) {
                var point = mainPoint();
                verify(manager.click(point.x, point.y, main));
                c.open();
                verify(manager.sync(window), "the window manager has handled the opening");
                var order = manager.stacking();
                verify(order.indexOf(manager.idOf(window)) > order.indexOf(manager.idOf(main)),
                       c.name + " in front after opening it again: " + order);
            }
            window.hide();
        }
    }

    // An account switch shows the login window again over the working main window: it holds the
    // whole program's input, so it must sit on the main window and stay above it.
    function test_0_pages_laid_out_hidden_at_the_size_shown() {
        if (managed) {
            verify(hiddenLayout.maximized.width > 0, "the window manager maximises");
            compare(hiddenLayout.content, hiddenLayout.maximized, "content at the maximised size");
            verify(hiddenLayout.window.width < hiddenLayout.maximized.width,
                   "the window keeps its own size: " + hiddenLayout.window);
        } else {
            verify(!(hiddenLayout.maximized.width > 0), "no window manager: no maximised size");
            compare(hiddenLayout.content, hiddenLayout.window, "content at the window's size");
        }
        compare(Qt.size(main.contentItem.width, main.contentItem.height),
                Qt.size(main.width, main.height), "shown: content at the window's size");
    }

    // Restored from the maximised state the window comes back to its own size, with its content.
    function test_6_restore_after_the_first_showing() {
        if (!managed) {
            verify(!manager.required(), "a window manager to maximise and restore the window");
            skip("no window manager: nothing maximises the window to restore it from");
        }
        var own = hiddenLayout.window;
        main.showNormal();
        tryVerify(function() { return main.width === own.width && main.height === own.height },
                  10000, "restored to " + own + ": " + main.width + "x" + main.height);
        tryVerify(function() {
            return main.contentItem.width === own.width && main.contentItem.height === own.height;
        }, 10000, "content follows the restore");
        main.showMaximized();
        tryVerify(function() { return main.width === hiddenLayout.maximized.width }, 10000);
        compare(main.contentItem.width, main.width);
        EndToEnd.freshFrame(testCase, main);
    }

    function test_5_login_window_of_an_account_switch() {
        part("toolbar").myMenu.items[1].trigger();
        tryVerify(function() { return login.visible }, 10000, "the login window shown");
        compare(login.modality, Qt.ApplicationModal);
        verifyCentred(login, "the login window");
        verifyAboveAfterClick(login, "the login window");
        login.hide();
        tryVerify(function() { return !login.visible }, 10000);
    }
}
