import QtQuick 2.7
import QtTest 1.1
import QtWebEngine 1.2
import Zud.ZUDWebEngineProfile 1.0
import "qrc:/zud/core"
import "qrc:/zud/core/common"
import "qrc:/zud/util"

// The foundation on the program's own native modules: the shared web profile is the native
// profile type, and pages, components and utilities come up on them.
TestCase {
    id: testCase
    name: "Foundation"

    Component {
        id: pageOf
        Item {
            width: 200
            height: 100
            property string obj: "SH600000"
            property alias page: page
            BasePage { id: page }
        }
    }

    function test_shared_profile_is_native_and_persistent() {
        var profile = ApplicationConfigure.sharedWebProfile();
        verify(String(profile).indexOf("ZUDWebEngineProfile") === 0, String(profile));
        compare(profile.storageName, "QYOX");
        compare(profile.offTheRecord, false);
        compare(profile.persistentCookiesPolicy, WebEngineProfile.ForcePersistentCookies);
        compare(profile.httpUserAgent, "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.94 Safari/537.36");
    }

    function test_components_and_utilities_come_up() {
        var holder = createTemporaryObject(pageOf, testCase);
        verify(holder !== null);
        compare(holder.page.width, 200);
        compare(holder.page.theme, ThemeManager.currentTheme);
        compare(holder.page.context, ApplicationContext);
        var stock = StockUtil.stock.createObject(holder);
        compare(stock.obj, "SH600000");
        compare(stock.name, "--");
        var block = BlockUtil.blockName.createObject(holder);
        compare(block.obj, "SH600000");
        compare(PortfolioUtil.getList().length, 4);
        compare(HistoryUtil.getList().length, 0);
        compare(GlobalSetting.theme, "light");
    }
}
