import QtQuick 2.7
import QtTest 1.1
import QtWebEngine 1.2
import Zud.ZUDWebEngineProfile 1.0
import "qrc:/zud/core/common"

// The shared web profile of the configuration is the program's own profile type.
TestCase {
    name: "ConfigureProfile"

    function test_shared_profile_is_native_and_persistent() {
        var profile = ApplicationConfigure.webProfile;
        verify(String(profile).indexOf("ZUDWebEngineProfile") === 0, String(profile));
        compare(profile.storageName, "QYOX");
        compare(profile.offTheRecord, false);
        compare(profile.persistentCookiesPolicy, WebEngineProfile.ForcePersistentCookies);
        compare(profile.httpUserAgent, "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/50.0.2661.94 Safari/537.36");
    }
}
