// The help folder's contents and search over a few pages written for the test.
#include "runtime/window/HelpIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using tvx::win::HelpIndex;

namespace {

class HelpIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        write("cislo.htm", "<html><head><title>Číslo dokladu</title></head>"
                           "<body><p>Každý doklad má své číslo.</p></body></html>");
        // No title: the first heading names the page.
        write("chyby.htm", "<html><body><h1>Chyby a opravy</h1>"
                           "<p>Když program hlásí chybu &amp; co dál, viz <a href=\"x.htm\">"
                           "opravy</a>.</p></body></html>");
        // What a script or a comment holds is no text of the page.
        write("hotovost.HTM", "<html><head><title>Hotovost</title></head><body>Platba "
                              "v&nbsp;hotovosti.<script>var cislo = 1;</script>"
                              "<!-- tajné slovo --></body></html>");
        write("cena.htm", "<title>Cena</title><p>Cena bez DPH; číslo ceníku.</p>");
        // Neither title nor heading: the file's name.
        write("bez.html", "<p>prázdná stránka</p>");
        write("poznamky.txt", "<title>Poznámky</title> číslo");
    }

    void write(const char* name, const char* html)
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }

    QStringList titles(const std::vector<const HelpIndex::Page*>& pages)
    {
        QStringList out;
        for (const HelpIndex::Page* p : pages)
            out << p->title;
        return out;
    }

    QTemporaryDir dir;
};

} // namespace

// Every page once, by its title in Czech order: "Č" after "C", "Ch" after "H".
TEST_F(HelpIndexTest, ContentsListEveryPageByTitleInCzechOrder)
{
    const HelpIndex index(dir.path());
    QStringList shown;
    for (const HelpIndex::Page& p : index.pages())
        shown << p.title;
    EXPECT_EQ(shown, QStringList({QStringLiteral("bez"), QStringLiteral("Cena"),
                                  QStringLiteral("Číslo dokladu"), QStringLiteral("Hotovost"),
                                  QStringLiteral("Chyby a opravy")}));
    const QString html = index.contentsHtml();
    qsizetype last = -1;
    for (const HelpIndex::Page& p : index.pages()) {
        const QString link = QStringLiteral("<a href=\"%1\">%2</a>")
                                 .arg(QUrl::fromLocalFile(p.file).toString(), p.title);
        const qsizetype at = html.indexOf(link);
        EXPECT_GT(at, last) << p.title.toStdString();
        last = at;
    }
    EXPECT_TRUE(HelpIndex(dir.filePath(QStringLiteral("none"))).pages().empty());
    // No help folder is not the working folder, even when that holds pages.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_TRUE(HelpIndex(QString()).pages().empty());
    QDir::setCurrent(before);
}

TEST_F(HelpIndexTest, SearchFindsEveryWordWithoutCaseOrDiacritics)
{
    const HelpIndex index(dir.path());
    const struct {
        const char* query;
        QStringList found; // in order
    } cases[] = {
        // The title holding the query comes before a page that only mentions it.
        {"cislo", {QStringLiteral("Číslo dokladu"), QStringLiteral("Cena")}},
        {"ČÍSLO", {QStringLiteral("Číslo dokladu"), QStringLiteral("Cena")}},
        {"  doklad   čísl ", {QStringLiteral("Číslo dokladu")}},
        {"bez", {QStringLiteral("bez"), QStringLiteral("Cena")}},
        {"chybu & co", {QStringLiteral("Chyby a opravy")}},
        {"v hotovosti", {QStringLiteral("Hotovost")}},
        {"hotovost cislo", {}},
        {"tajne", {}},
        {"var", {}},
        {"poznamky", {}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(titles(index.search(QString::fromUtf8(c.query))), c.found) << c.query;
}

TEST_F(HelpIndexTest, ResultsLinkThePagesAndShowTheMatchInItsText)
{
    const HelpIndex index(dir.path());
    const QString found = index.resultsHtml(QStringLiteral("cislo"));
    const QString first =
        QUrl::fromLocalFile(QDir(dir.path()).absoluteFilePath(QStringLiteral("cislo.htm")))
            .toString();
    EXPECT_TRUE(found.contains(QStringLiteral("<a href=\"%1\">Číslo dokladu</a>").arg(first)))
        << found.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("Každý doklad má své <b>číslo</b>.")))
        << found.toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("Nalezené stránky: 2")));
    EXPECT_TRUE(index.resultsHtml(QStringLiteral("xyz")).contains(QStringLiteral("Žádná stránka")));
}

TEST(HelpIndex, PlainTextAndFolding)
{
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"<p>A&nbsp;B</p>", "A B"},
        {"x&#269;y&#x10D;", "xčyč"},
        {"&lt;b&gt; &amp;amp; &neznámá; &", "<b> &amp; &neznámá; &"},
        {"<head><title>T</title></head><b>tučně</b>\n\n  dál", "tučně dál"},
        {"řádek<br>další", "řádek další"},
        {"<li><B>Číslo</B>: <a href=\"x.htm\">účtu</a></li><li>Banka</li>", "Číslo: účtu Banka"},
        {"<p>jedna</p><p>dvě</p>", "jedna dvě"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpIndex::plainText(QString::fromUtf8(c.html)), QString::fromUtf8(c.text))
            << c.html;
    // One character for each, so that a position found in the folded text holds in the page's.
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÄÖ ß");
    EXPECT_EQ(HelpIndex::fold(czech),
              QStringLiteral("prilis zlutoucky kun upel dabelske ody ao ß"));
}

// Windows name their help topics as they please; the pages keep the names they were written
// with.
TEST(HelpIndex, TopicsFindTheirPageWhateverTheLetterCase)
{
    QTemporaryDir dir;
    for (const char* page : {"ADRESY.htm", "login.htm"}) {
        QFile f(dir.filePath(QString::fromUtf8(page)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* topic;
        const char* page; // empty: none
    } cases[] = {{"ADRESY.htm", "ADRESY.htm"},
                 {"adresy.htm", "ADRESY.htm"},
                 {"Login.HTM", "login.htm"},
                 {"JEDNOTKY.htm", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        const QString expected = *c.page ? dir.filePath(QString::fromUtf8(c.page)) : QString();
        EXPECT_EQ(HelpIndex::pageOf(dir.path(), QString::fromUtf8(c.topic)), expected) << c.topic;
    }
}
