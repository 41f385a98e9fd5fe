import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/js/WebCommand.js" as WebCommand

// The command URLs of web pages, the PDF links and the stock links of mobile news pages, as the
// pure function that the web view calls when a load starts.
TestCase {
    name: "WebCommand"

    readonly property string viewer: "file:///opt/qzud3/PDFViewer/web/viewer.html?file="

    function test_commands_data() {
        return [
            { tag: "news window stock link in capitals",
              url: "ZUD://VIEWSTOCK?PAGE=分时走势&LABEL=sh600000",
              command: { action: "stock", parameters: { type: 3, chart: "min", obj: "SH600000" } } },
            { tag: "label cut to eight characters",
              url: "zud://viewstock?PAGE=分时走势&LABEL=sz000001xyz",
              command: { action: "stock", parameters: { type: 3, chart: "min", obj: "SZ000001" } } },
            { tag: "intraday without label keeps the instrument",
              url: "zud://viewstock?PAGE=分时走势",
              command: { action: "stock", parameters: { type: 3, chart: "min" } } },
            { tag: "candles default to 1day without label",
              url: "zud://viewstock?PAGE=K线走势",
              command: { action: "stock", parameters: { type: 3, chart: "kline", period: "1day" } } },
            { tag: "candles with period and label",
              url: "zud://viewstock?PAGE=K线走势&PERIOD=week&LABEL=sh600000",
              command: { action: "stock", parameters: { type: 3, chart: "kline", period: "week",
                                                          obj: "SH600000" } } },
            { tag: "fundamentals",
              url: "zud://viewstock?PAGE=基本资料&LABEL=sh600000",
              command: { action: "stock", parameters: { type: 3, chart: "f10", obj: "SH600000" } } },
            { tag: "portfolio keeps the label unchanged",
              url: "zud://viewstock?PAGE=添加自选&LABEL=sh600000",
              command: { action: "portfolio", obj: "sh600000" } },
            { tag: "portfolio without label", url: "zud://viewstock?PAGE=添加自选",
              command: { action: "none" } },
            { tag: "other page", url: "zud://viewstock?PAGE=其他&LABEL=sh600000",
              command: { action: "none" } },
            { tag: "names are case-sensitive", url: "zud://viewstock?page=分时走势&label=sh600000",
              command: { action: "none" } },
            { tag: "filemgr", url: "zud://filemgr?LINK=http://news.example.invalid/a.html",
              command: { action: "newsWindow", link: "http://news.example.invalid/a.html" } },
            { tag: "filemgr link cut at &", url: "zud://filemgr?LINK=http://n.invalid/a&b=1",
              command: { action: "newsWindow", link: "http://n.invalid/a" } },
            { tag: "filemgr link cut at ?", url: "zud://filemgr?LINK=http://n.invalid/a?b=1",
              command: { action: "newsWindow", link: "http://n.invalid/a" } },
            { tag: "filemgr with empty link", url: "zud://filemgr?LINK=", command: { action: "none" } },
            { tag: "shellexe http", url: "zud://shellexe?'iexplore.exe' 'https://www.example.invalid/x'",
              command: { action: "openUrl", url: "https://www.example.invalid/x" } },
            { tag: "shellexe file path", url: "zud://shellexe?iexplore.exe C:/a.exe",
              command: { action: "none" } },
            { tag: "shellexe other scheme", url: "zud://shellexe?iexplore.exe ftp://a.invalid/",
              command: { action: "none" } },
            { tag: "shellexe other program", url: "zud://shellexe?cmd.exe http://a.invalid/",
              command: { action: "none" } },
            { tag: "order entry", url: "zud://cmd?'委托'", command: { action: "trade" } },
            { tag: "other cmd", url: "zud://cmd?dir", command: { action: "none" } },
            { tag: "close", url: "zud://close", command: { action: "close" } },
            { tag: "unknown command", url: "zud://nothing?x=1", command: { action: "none" } },
            { tag: "pdf in capitals keeps its case",
              url: "https://files.example.invalid/Report.PDF",
              command: { action: "load", url: "file:///opt/qzud3/PDFViewer/web/viewer.html?file="
                                              + "https://files.example.invalid/Report.PDF" } },
            { tag: "mobile stock link", url: "http://m.example.invalid/news/1@min=sh600000",
              command: { action: "stock", parameters: { type: 3, chart: "min", obj: "SH600000" } } },
            { tag: "mobile stock link with more items",
              url: "http://m.example.invalid/n@min=Sz000001&x=1",
              command: { action: "stock", parameters: { type: 3, chart: "min", obj: "SZ000001" } } },
            { tag: "plain page", url: "https://www.example.invalid/", command: null },
            { tag: "local page", url: "file:///tmp/a.pdf", command: null }
        ];
    }

    function test_commands(data) {
        var command = WebCommand.commandOf(data.url, viewer);
        compare(JSON.stringify(command), JSON.stringify(data.command));
    }

    function test_is_http() {
        verify(WebCommand.isHttp("http://a"));
        verify(WebCommand.isHttp("https://a"));
        verify(!WebCommand.isHttp("HTTP://a"));
        verify(!WebCommand.isHttp("ftp://a"));
    }
}
