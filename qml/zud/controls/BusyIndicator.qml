import QtQuick.Controls 1.4 as Controls

// The platform's busy indicator, under the folder's name.
Controls.BusyIndicator {
}
