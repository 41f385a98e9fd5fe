/*
 * Answers the web requests of a simulated market with generated JSON, HTML and PDF. The entry
 * point tries the two news handlers first, then a chain of fixed paths, and reports by its return
 * value whether the path named a page. News is not stored: a list page computes its items from the
 * instrument, the page number and the market clock, and puts what the item page needs into the
 * item's id and address, so the id format and the pattern that reads it must change together.
 * Addresses handed to the client lead back to paths answered here.
 */
#include "webpages.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace services {

namespace {

const QByteArray kHtml = "text/html; charset=utf-8";
const QByteArray kJson = "application/json; charset=utf-8";

// The files of an instrument folder: folder, file stem, item type, hours between items.
struct NewsFile {
  const char* folder;
  // Goes before the page number in the file name: page 2 of "list" is zvb2.json, page 2 of "gsxw"
  // is 2.json.
  const char* stem;
  const char* type;
  int hours;
  const char* title;
};
// The folder names here and the alternatives in newsFilePage's pattern must stay the same set,
// since a matched folder is looked up in this table without a check for a miss.
const NewsFile kNewsFiles[] = {
    {"list", "zvb", "3", 1, "要闻"},
    {"gsxw", "", "3", 2, "公司新闻"},
    {"gsgg", "", "4", 7, "公告"},
    {"yjbg", "", "2", 11, "研究报告"},
};

QString escapeHtml(const QString& text) { return text.toHtmlEscaped(); }

// The title is escaped here, the body is inserted as markup, so callers escape the values they put
// into the body.
QByteArray htmlPage(const QString& title, const QString& body) {
  return QStringLiteral(
             "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
             "<body style=\"font-family:sans-serif\"><h2>%1</h2>%2</body></html>")
      .arg(escapeHtml(title), body)
      .toUtf8();
}

// A one-page PDF whose page shows the text (ASCII).
QByteArray pdfDocument(const QByteArray& text) {
  // The text lands inside a PDF string literal without escaping, so it must not hold backslashes
  // or unbalanced parentheses.
  const QByteArray stream = "BT /F1 18 Tf 72 720 Td (" + text + ") Tj ET";
  // Object numbers are list positions plus one, and the references inside the texts ("2 0 R", "5 0
  // R") rely on this order.
  const QList<QByteArray> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  QByteArray pdf = "%PDF-1.4\n";
  QList<int> offsets;
  for (int i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, because the cross-reference table needs the byte where
    // it starts. The header has 9 bytes and the first object 49, so the first two offsets are 9
    // and 58.
    offsets << pdf.size();
    pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const int xref = pdf.size();
  // One more entry than there are objects: entry 0 heads the free list. Entries must be exactly 20
  // bytes long, which is why a space stands before the newline.
  pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (int offset : offsets)
    pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return pdf;
}

// Uses a fixed offset of eight hours, so the result does not depend on the machine's time zone:
// epoch 0 gives 19700101080000.
QString exchangeTime(int64_t epoch) {
  return QDateTime::fromSecsSinceEpoch(epoch, Qt::OffsetFromUTC, 8 * 3600)
      .toString(QStringLiteral("yyyyMMddHHmmss"));
}

// The first stock of the market other than the instrument: the one its news texts name.
int otherStock(const market::Universe& u, int i) {
  for (int j = 0; j < u.all().size(); ++j)
    if (j != i && u.at(j).leiXing == 1) return j;
  // With no such stock the item text goes out without its related-stock paragraph.
  return -1;
}

QString newsBase(const QString& selfHost) {
  return QStringLiteral("http://") + selfHost + QStringLiteral("/wap/data/ipad/");
}

// "/wap/data/ipad/stock/SZ/01/000001/gsxw/2.json" and the like.
bool newsFilePage(market::Market& m, const QString& selfHost, const QString& path, WebPage* page) {
  static const QRegularExpression pattern(
      QStringLiteral("^/wap/data/ipad/stock/([A-Z]{2})/(\\w{2})/(\\w+)/(list|gsxw|gsgg|yjbg)/"
                     "(zvb)?(\\d+)\\.json$"));
  const QRegularExpressionMatch match = pattern.match(path);
  if (!match.hasMatch()) return false;
  const QString obj = match.captured(1) + match.captured(3);
  const int i = m.universe().find(obj);
  // The middle directory must repeat the end of the code: SZ/01/000001 passes, SZ/02/000001 does
  // not.
  if (i < 0 || !obj.endsWith(match.captured(2))) return false;
  const market::Instrument& s = m.universe().at(i);
  const NewsFile* file = nullptr;
  for (const NewsFile& f : kNewsFiles)
    if (match.captured(4) == QLatin1String(f.folder)) file = &f;
  const bool zvb = !match.captured(5).isEmpty();
  // The prefix is required in the list folder and refused in the others.
  if ((file->folder == QLatin1String("list")) != zvb) return false;
  // A number too large for int converts to 0 and is refused by the range check below.
  const int number = match.captured(6).toInt();
  if (number < 1 || number > kNewsPagesPerFile) return false;

  const bool morningReports = s.leiXing == 0 && file->folder == QLatin1String("yjbg");
  // Keeps the trailing slash; the next page's address is built from the requested folder.
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  const int64_t now = m.clock().now();
  QJsonArray data;
  for (int k = 0; k < kNewsItemsPerPage; ++k) {
    // Counts through the pages without gaps: page 2 holds items 10 to 19.
    const int n = (number - 1) * kNewsItemsPerPage + k;
    // Gives for example SZ000001_gsgg_10, which newsItemPage takes apart again.
    const QString id = QStringLiteral("%1_%2_%3").arg(obj, QLatin1String(file->folder)).arg(n);
    QJsonObject item;
    item.insert(QStringLiteral("id"), id);
    item.insert(QStringLiteral("type"), QLatin1String(file->type));
    item.insert(
        QStringLiteral("title"),
        morningReports
            ? QStringLiteral("%1 晨报第%2期").arg(s.name).arg(n + 1)
            : QStringLiteral("%1%2第%3条").arg(s.name, QString::fromUtf8(file->title)).arg(n + 1));
    // Item 10 of "gsgg" is dated 10 * 7 hours and one minute before now. The time follows the
    // market clock, so the same id carries a later time when it is asked for later.
    item.insert(QStringLiteral("otime"), exchangeTime(now - int64_t(n) * file->hours * 3600 - 60));
    item.insert(QStringLiteral("source"), n % 2 ? QStringLiteral("岚湾证券") : QString());
    // The directory chosen here decides which kind of text newsItemPage builds, as the id alone
    // does not tell a morning report.
    item.insert(QStringLiteral("url"), newsBase(selfHost) +
                                           (morningReports ? "report/" : "content/") + id +
                                           QStringLiteral(".json"));
    data.append(item);
  }
  QJsonObject header;
  // The last page carries null, which ends the chain.
  header.insert(
      QStringLiteral("nextPage"),
      number < kNewsPagesPerFile
          ? QJsonValue(QStringLiteral("http://") + selfHost + folder + QLatin1String(file->stem) +
                       QString::number(number + 1) + QStringLiteral(".json"))
          : QJsonValue(QJsonValue::Null));
  QJsonObject first;
  first.insert(QStringLiteral("data"), data);
  first.insert(QStringLiteral("header"), header);
  page->body = QJsonDocument(QJsonArray{first}).toJson(QJsonDocument::Compact);
  page->contentType = kJson;
  return true;
}

// "/wap/data/ipad/content/<id>.json": the text of an item; "/wap/data/ipad/report/<id>.json":
// a morning report, whose text links its PDF.
bool newsItemPage(market::Market& m, const QString& selfHost, const QString& path, WebPage* page) {
  // The folder part of the id is matched but not used: SZ000001_gsxw_3 and SZ000001_gsgg_3 give
  // the same text.
  static const QRegularExpression pattern(
      QStringLiteral("^/wap/data/ipad/(content|report)/([A-Z]{2}\\w+)_(\\w+)_(\\d+)\\.json$"));
  const QRegularExpressionMatch match = pattern.match(path);
  if (!match.hasMatch()) return false;
  const int i = m.universe().find(match.captured(2));
  if (i < 0) return false;
  const market::Instrument& s = m.universe().at(i);
  QString content;
  if (match.captured(1) == QLatin1String("report")) {
    // All four values go in with one call, so a percent sign in a name is not taken for a
    // placeholder. The link is answered by the /reports/ branch of webPage.
    content = QStringLiteral("<p>%1晨报</p><a href=\"http://%2/reports/%3_%4.pdf\">阅读全文</a>")
                  .arg(escapeHtml(s.name), selfHost, s.obj, match.captured(4));
  } else {
    const int j = otherStock(m.universe(), i);
    // Ids count from 0, titles from 1.
    content = QStringLiteral("<p>%1（%2）今日消息第%3条。</p>")
                  .arg(escapeHtml(s.name), s.obj)
                  .arg(match.captured(4).toInt() + 1);
    if (j >= 0) {
      const market::Instrument& other = m.universe().at(j);
      content += QStringLiteral(
                     "<p>相关个股：<a href=\"@min=%1\">%2</a>，另见"
                     "<a href=\"http://%3/news/dianbao?from=ZVB\">电报</a>。</p>")
                     .arg(other.obj, escapeHtml(other.name), selfHost);
    }
  }
  QJsonObject item;
  item.insert(QStringLiteral("content"), content);
  page->body = QJsonDocument(QJsonArray{item}).toJson(QJsonDocument::Compact);
  page->contentType = kJson;
  return true;
}

// One argument fills both places of the code. The relative link leads to the /B14.html branch of
// webPage.
QByteArray fundamentalsPage(const QString& title, const QString& code) {
  return htmlPage(
      title, QStringLiteral("<p>证券代码：%1</p><a class=\"close_btn\" href=\"zud://close\">关闭"
                            "</a><p><a id=\"announcements\" href=\"B14.html?stockCode=%1\">"
                            "公司公告</a></p>")
                 .arg(escapeHtml(code)));
}

}  // namespace

bool webPage(market::Market& m, const QString& selfHost, const QUrl& url, WebPage* page) {
  const QString path = url.path();
  const QUrlQuery query(url);
  // Reads a query value with its percent-encoding undone; a missing key gives an empty string.
  auto item = [&](const QString& key) { return query.queryItemValue(key, QUrl::FullyDecoded); };
  // Both handlers write to the page only when they succeed, so a miss leaves it untouched for the
  // branches below.
  if (newsFilePage(m, selfHost, path, page) || newsItemPage(m, selfHost, path, page)) return true;
  // Set before the path is known, so the page means something only when the result is true.
  page->contentType = kHtml;
  // The file name is not looked up: each name ending in .pdf gets the same document.
  if (path.startsWith(QLatin1String("/reports/")) || path.startsWith(QLatin1String("/files/"))) {
    if (!path.endsWith(QLatin1String(".pdf"))) return false;
    page->body = pdfDocument("Zud simulated market document");
    page->contentType = "application/pdf";
    return true;
  }
  static const QHash<QString, QString> kNewsPages = {
      {QStringLiteral("/news/dianbao"), QStringLiteral("电报")},
      {QStringLiteral("/news/kuaixun"), QStringLiteral("快讯")},
      {QStringLiteral("/news/ggjb"), QStringLiteral("公告精选")},
      {QStringLiteral("/top"), QStringLiteral("社区")},
      {QStringLiteral("/wfn"), QStringLiteral("择股匣")},
  };
  // Exact match: "/top/" with a trailing slash is not found.
  if (kNewsPages.contains(path)) {
    page->body = htmlPage(kNewsPages.value(path),
                          QStringLiteral("<p>模拟市场的%1页面。</p>").arg(kNewsPages.value(path)));
    return true;
  }
  // The rest of the path is shown as the account. It arrives decoded, so it may contain markup
  // characters and is escaped.
  if (path.startsWith(QLatin1String("/user/otherHome/"))) {
    page->body = htmlPage(QStringLiteral("吐槽建议"),
                          QStringLiteral("<p>反馈账号：%1</p>")
                              .arg(escapeHtml(path.mid(int(qstrlen("/user/otherHome/"))))));
    return true;
  }
  if (path == QLatin1String("/stockDefault.html")) {
    page->body = fundamentalsPage(QStringLiteral("个股资料"), item(QStringLiteral("stockCode")));
    return true;
  }
  if (path == QLatin1String("/fundDefault.html")) {
    page->body = fundamentalsPage(QStringLiteral("基金资料"), item(QStringLiteral("stockCode")));
    return true;
  }
  if (path == QLatin1String("/B14.html")) {
    const QString code = escapeHtml(item(QStringLiteral("stockCode")));
    page->body = htmlPage(
        QStringLiteral("公司公告"),
        QStringLiteral("<a class=\"close_btn\" href=\"zud://close\">关闭</a><p>"
                       "<a id=\"download\" href=\"javascript:void(0)\" onclick=\"window.external"
                       ".download('#ZUD2DATA#0#/files/%1_1.pdf');return false;\">%1 年度报告"
                       "</a></p>")
            .arg(code));
    return true;
  }
  if (path == QLatin1String("/platform/search_new")) {
    page->body =
        htmlPage(QStringLiteral("灵检"), QStringLiteral("<p>用户：%1</p><p>系统：%2</p>")
                                             .arg(escapeHtml(item(QStringLiteral("userid"))),
                                                  escapeHtml(item(QStringLiteral("system")))));
    return true;
  }
  if (path == QLatin1String("/stzb/index.html")) {
    page->body = htmlPage(
        QStringLiteral("指标选股"),
        QStringLiteral("<p>选股类型：%1</p>").arg(escapeHtml(item(QStringLiteral("type")))));
    return true;
  }
  if (path.startsWith(QLatin1String("/stzb/instruction/"))) {
    page->body = htmlPage(QStringLiteral("用法说明"), QStringLiteral("<p>选股工具的用法。</p>"));
    return true;
  }
  return false;
}

}  // namespace services
