import QtQuick 2.6
import QtQuick.Window 2.2
import QtTest 1.1

// Every file of the images tree at its own size, on the title bar's navy and on white, grabbed at
// the runner's device pixel ratio into the build tree for a look by eye.
TestCase {
    id: testCase
    name: "ImageSheet"
    when: windowShown
    width: sheet.width
    height: 600

    property var pictures: []

    Rectangle {
        id: sheet
        width: 1320
        height: flow.y + flow.height + 12
        color: "#f0f0f5"

        Flow {
            id: flow
            x: 12
            y: 12
            width: sheet.width - 24
            spacing: 12

            Repeater {
                model: imageFiles

                Column {
                    id: tile
                    property string file: modelData
                    width: Math.max(backgrounds.width, 150)
                    spacing: 3

                    Row {
                        id: backgrounds
                        Repeater {
                            model: ["#294683", "#ffffff"]
                            Rectangle {
                                color: modelData
                                border.color: "#d8dde6"
                                width: picture.width + 12
                                height: picture.height + 12
                                Image {
                                    id: picture
                                    x: 6
                                    y: 6
                                    source: tile.file
                                    Component.onCompleted: testCase.pictures.push(picture)
                                }
                            }
                        }
                    }
                    Text {
                        width: tile.width
                        text: tile.file.replace("qrc:/zud/images/", "")
                        font.pixelSize: 10
                        color: "#222222"
                        elide: Text.ElideMiddle
                    }
                }
            }
        }
    }

    function test_sheet() {
        compare(imageFiles.length, 109)
        compare(pictures.length, 2 * imageFiles.length)
        tryVerify(function() {
            return pictures.every(function(p) { return p.status !== Image.Loading })
        }, 30000)
        for (var i = 0; i < pictures.length; ++i)
            compare(pictures[i].status, Image.Ready, pictures[i].source)
        compare(Screen.devicePixelRatio, sheetRatio)

        var saved = false
        var size = Qt.size(sheet.width * sheetRatio, sheet.height * sheetRatio)
        verify(sheet.grabToImage(function(result) { saved = result.saveToFile(sheetFile) }, size))
        tryVerify(function() { return saved }, 30000, "sheet written to " + sheetFile)
    }
}
