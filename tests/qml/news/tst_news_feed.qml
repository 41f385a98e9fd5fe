import QtQuick 2.7
import QtTest 1.1
import "qrc:/zud/js/NewsFeed.js" as NewsFeed

// The feed's plain rules: folders, page numbers, list definitions, labels, times, the order of
// the rows, the PDF link of a morning report, the stock-link rewrite and the page's escaping.
TestCase {
    name: "NewsFeed"

    function test_folder_data() {
        return [
            { tag: "index", obj: "SZ399006", folder: "SZ/06/399006/" },
            { tag: "stock", obj: "SH600000", folder: "SH/00/600000/" }
        ];
    }
    function test_folder(data) {
        compare(NewsFeed.folderOf(data.obj), data.folder);
    }

    function test_page_number_data() {
        return [
            { tag: "page 4", url: "http://h/x/gsxw/4.json", page: 4 },
            { tag: "first file", url: "http://h/x/list/zvb1.json", page: 1 },
            { tag: "no json", url: "http://h/x/gsxw/4.html", page: NaN }
        ];
    }
    function test_page_number(data) {
        var page = NewsFeed.pageNumberOf(data.url);
        if (isNaN(data.page))
            verify(isNaN(page));
        else
            compare(page, data.page);
    }

    function test_definitions() {
        var stock = NewsFeed.listDefinitions("SZ000001", 1);
        compare(stock.left.type, ["gsxw/1.json"]);
        compare(stock.left.count, [3]);
        compare(stock.left.timeFormat, "");
        compare(stock.right.type, ["gsgg/1.json", "yjbg/1.json"]);
        compare(stock.right.count, [2, 2]);
        compare(stock.right.timeFormat, "MM-DD");
        var index = NewsFeed.listDefinitions("SZ399006", 0);
        compare(index.left.type, ["list/zvb1.json"]);
        compare(index.right.type, ["yjbg/1.json"]);
        compare(index.right.count, [3]);
        // Other indexes, funds and codes whose type has not arrived have none.
        compare(NewsFeed.listDefinitions("SH000300", 0), null);
        compare(NewsFeed.listDefinitions("SH510050", 2), null);
        compare(NewsFeed.listDefinitions("SZ000001", -1), null);
    }

    function test_labels_data() {
        return [
            { tag: "stock news", type: "3", stockType: 1, label: "新闻" },
            { tag: "stock report", type: "2", stockType: 1, label: "研报" },
            { tag: "stock announcement", type: "4", stockType: 1, label: "公告" },
            { tag: "index news", type: "3", stockType: 0, label: "新闻" },
            { tag: "index morning report", type: "2", stockType: 0, label: "晨报" },
            { tag: "index announcement", type: "4", stockType: 0, label: "" },
            { tag: "unknown", type: "9", stockType: 1, label: "" }
        ];
    }
    function test_labels(data) {
        compare(NewsFeed.kindLabel(data.type, data.stockType), data.label);
    }

    function test_row_time_data() {
        var now = new Date(2026, 11, 14, 15, 0, 0);
        return [
            { tag: "today without format", otime: "20261214093005", format: "", now: now,
              text: "09:30" },
            { tag: "today with separators", otime: "2026-12-14 09:30:05", format: "", now: now,
              text: "09:30" },
            { tag: "yesterday", otime: "20261213093005", format: "", now: now, text: "12-13" },
            { tag: "same day last year", otime: "20251214093005", format: "", now: now,
              text: "12-14" },
            { tag: "list format today", otime: "20261214093005", format: "MM-DD", now: now,
              text: "12-14" },
            { tag: "unpadded parts", otime: "2026/1/5 9:3:0", format: "MM-DD", now: now,
              text: "01-05" },
            { tag: "no date", otime: "", format: "MM-DD", now: now, text: "" }
        ];
    }
    function test_row_time(data) {
        compare(NewsFeed.rowTime(data.otime, data.format, data.now), data.text);
    }

    function test_window_date() {
        compare(NewsFeed.formatTime("20261214093005", "YYYY-MM-DD HH:mm:ss"),
                "2026-12-14 09:30:05");
    }

    function test_sort_newest_first_by_text() {
        var items = [{ id: "a", otime: "20261210080000" }, { id: "b", otime: "20261214080000" },
                     { id: "c", otime: "20261212080000" }, { id: "d", otime: "20261214080000" },
                     { id: "e" }];
        var ids = NewsFeed.sortByTime(items).map(function(i) { return i.id });
        // An item without a time goes last; the list given stays as it was.
        compare(ids.slice(0, 2).sort(), ["b", "d"]);
        compare(ids.slice(2), ["c", "a", "e"]);
        compare(items[0].id, "a");
    }

    function test_sort_items_of_other_shapes() {
        var items = [{ id: "n", otime: 20261212080000 }, null, { id: "s", otime: "20261214080000" }];
        var sorted = NewsFeed.sortByTime(items);
        compare(sorted[0].id, "s");
        compare(sorted[1].id, "n");
        compare(sorted[2], null);
    }

    function test_pdf_address_data() {
        return [
            { tag: "escaped link", text: "<a href=\\\"http://h/r/m.pdf\\\">晨报</a>",
              pdf: "http://h/r/m.pdf" },
            { tag: "first of two", text: "x \\\"http://h/1.pdf\\\" y \\\"http://h/2.pdf\\\"",
              pdf: "http://h/1.pdf" },
            { tag: "unescaped link", text: "<a href=\"http://h/r/m.pdf\">", pdf: "" },
            { tag: "https is not a report link", text: "\\\"https://h/m.pdf\\\"", pdf: "" },
            { tag: "no link", text: "今日无晨报", pdf: "" }
        ];
    }
    function test_pdf_address(data) {
        compare(NewsFeed.pdfAddressOf(data.text), data.pdf);
    }

    function test_stock_link_rewrite_data() {
        return [
            { tag: "min link", html: "<a href=\"@min=SZ000001\">平安</a>",
              out: "<a href=\"ZUD://VIEWSTOCK?PAGE=分时走势&LABEL=SZ000001\">平安</a>" },
            { tag: "two links", html: "<a href=\"@min=SH600000\">a</a><a href=\"@min=SZ000002\">b</a>",
              out: "<a href=\"ZUD://VIEWSTOCK?PAGE=分时走势&LABEL=SH600000\">a</a>"
                   + "<a href=\"ZUD://VIEWSTOCK?PAGE=分时走势&LABEL=SZ000002\">b</a>" },
            { tag: "single quotes stay", html: "<a href='@min=SZ000001'>x</a>",
              out: "<a href='@min=SZ000001'>x</a>" },
            { tag: "other link stays", html: "<a href=\"http://h/@min=SZ000001\">x</a>",
              out: "<a href=\"http://h/@min=SZ000001\">x</a>" },
            { tag: "text stays", html: "<p>@min=SZ000001</p>", out: "<p>@min=SZ000001</p>" }
        ];
    }
    function test_stock_link_rewrite(data) {
        compare(NewsFeed.rewriteStockLinks(data.html), data.out);
    }

    function test_page_escapes_title_date_source_but_not_content() {
        var html = NewsFeed.newsHtml("<b>A&B</b>", "2026-12-14 09:30:05", "<script>x</script>",
                                     "<p>正文</p>");
        verify(html.indexOf("&lt;b&gt;A&amp;B&lt;/b&gt;") >= 0);
        verify(html.indexOf("<script>x</script>") < 0);
        verify(html.indexOf("来源：&lt;script&gt;") >= 0);
        verify(html.indexOf("<div id=\"newsText\"><p>正文</p></div>") >= 0);
        verify(html.indexOf("<title>资讯</title>") >= 0);
        verify(html.indexOf("字号：") >= 0);
    }
}
