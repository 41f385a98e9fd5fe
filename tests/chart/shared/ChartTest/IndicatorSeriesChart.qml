import QtQuick 2.0

// An indicator over a fixed series: a tab of its own and a header that can close it.
SeriesChart {
    indicatorChart: true

    signal close()
}
