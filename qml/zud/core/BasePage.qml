import QtQuick 2.0

// The root type of the pages that the page navigator shows.
ContextComponent {
    anchors.fill: parent

    // The route path under which the navigator shows the page.
    property string path: ""
    // The query text of the route, after "?".
    property string params: ""
    // Copied into the navigation history.
    property string title: ""

    // The navigator has just shown the page.
    signal afterActive()
    // The navigator is leaving the page.
    signal afterDeactive()
}
