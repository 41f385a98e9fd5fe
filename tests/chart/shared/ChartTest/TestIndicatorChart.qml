import QtQuick 2.0

// An indicator chart: a tab of its own and a header that can close it.
TestChart {
    indicatorChart: true

    signal close()
}
