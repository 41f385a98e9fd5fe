import QtQuick 2.0

// The day's tick-by-tick trades of one instrument (Level-2), in the form of the trade ticks:
// every single trade with its signed volume, keyed by time and sequence number.
TickComponent {
    _report: true
    _serviceUrl: "/quote/report"
}
