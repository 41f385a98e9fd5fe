import QtQuick 2.0

// The baseline of the side bar: as many plain texts as its header, order book and short grid
// show, set to texts of the same length for every answer.
Item {
    width: 260
    height: 900

    property int step: 0

    function answer() {
        step = (step + 1) % 50;
        for (var i = 0; i < texts.count; ++i)
            texts.itemAt(i).text = (10 + step / 100 + i / 1000).toFixed(2);
    }

    Column {
        id: column
        Repeater {
            id: texts
            // Header 5, order book 20 rows of 4, short grid 6 titles and 6 values.
            model: 5 + 80 + 12
            Text { width: 60; height: 9; font.pixelSize: 14; text: "--" }
        }
    }
}
