import QtWebEngine 1.10
import Zud.ZUDWebEngineProfile 1.0
import "../../controls" as Controls

// The web view of the outside-account sign-in, on a profile of its own that keeps nothing.
Controls.WebView {
    // The view finished loading an address, or failed to.
    signal loadEnded()

    onLoadingChanged: {
        if (loadRequest.status !== WebEngineView.LoadStartedStatus)
            loadEnded();
    }

    profile: ZUDWebEngineProfile {
        storageName: "QYOX"
        offTheRecord: true
        persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
    }
}
