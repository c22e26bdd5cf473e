/*
 * Shows the help folder's pages in a QTextBrowser whose HelpBrowser subclass generates the pages
 * of the "tvxhelp" scheme: contents, search results and a missing-page notice, all built from
 * HelpIndex over the folder. showTopic() sets that folder, and must run before the generated pages
 * can list anything. The toolbar actions drive the browser's history and stay enabled in step with
 * it. Every page change passes through shown(), which sets the title and remembers a search's
 * query, so that the next real page reached from the results gets its first match selected.
 */
#include "runtime/qt/QtHelpWindow.h"

#include "runtime/window/HelpIndex.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace tvx::win {

namespace {

const QString kScheme = QStringLiteral("tvxhelp");
const QString kContents = QStringLiteral("obsah");
const QString kSearch = QStringLiteral("hledat");
const QString kMissing = QStringLiteral("chybi");

// The page name goes in the path. A null value adds no query, while an empty but non-null one
// still adds "q=".
QUrl generated(const QString& page, const QString& value = {})
{
    QUrl url;
    url.setScheme(kScheme);
    url.setPath(page);
    if (!value.isNull()) {
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("q"), value);
        url.setQuery(q);
    }
    return url;
}

QString valueOf(const QUrl& url)
{
    // FullyDecoded returns the query as it was typed, with spaces and accented letters unescaped.
    return QUrlQuery(url).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
}

// Loads the generated pages from the help folder at the time they are shown.
class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}
    QString dir;

    QVariant loadResource(int type, const QUrl& url) override
    {
        // File pages and their images fall back to QTextBrowser's loading, which resolves them
        // through the search paths.
        if (url.scheme() != kScheme)
            return QTextBrowser::loadResource(type, url);
        if (url.path() == kSearch)
            return HelpIndex(dir).resultsHtml(valueOf(url));
        if (url.path() == kMissing)
            return QStringLiteral("<html><head><title>Stránka nenalezena</title></head><body>"
                                  "<h1>Stránka nenalezena</h1><p>Stránka nápovědy „%1“ "
                                  "nebyla nalezena.</p><p><a href=\"%2\">Obsah nápovědy</a></p>"
                                  "</body></html>")
                .arg(valueOf(url).toHtmlEscaped(), generated(kContents).toString());
        // Every other path of the scheme, kContents included, gives the contents.
        return HelpIndex(dir).contentsHtml();
    }
};

} // namespace

QtHelpWindow::QtHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Nápověda"));
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ = bar->addAction(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("Zpět"));
    back_->setShortcut(QKeySequence::Back);
    back_->setToolTip(QStringLiteral("Předchozí stránka (Alt+←)"));
    forward_ = bar->addAction(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral("Vpřed"));
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setToolTip(QStringLiteral("Následující stránka (Alt+→)"));
    contents_ =
        bar->addAction(QIcon::fromTheme(QStringLiteral("help-contents")), QStringLiteral("Obsah"));
    contents_->setToolTip(QStringLiteral("Seznam všech stránek nápovědy"));
    bar->addSeparator();
    auto* label = new QLabel(QStringLiteral("&Hledat:"), bar);
    searchField_ = new QLineEdit(bar);
    searchField_->setPlaceholderText(QStringLiteral("slova v textu stránek"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setToolTip(
        QStringLiteral("Najde stránky, které obsahují všechna zadaná slova (na velikosti písmen "
                       "a diakritice nezáleží)"));
    label->setBuddy(searchField_);
    bar->addWidget(label);
    bar->addWidget(searchField_);
    QAction* find =
        bar->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QStringLiteral("Hledat"));
    find->setToolTip(QStringLiteral("Hledá zadaný text ve všech stránkách nápovědy"));

    auto* browser = new HelpBrowser(this);
    browser_ = browser;
    browser_->setOpenExternalLinks(true); // web addresses go to the web browser

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser_);

    // The availability signals only arrive when the history changes, so both actions start off
    // disabled.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(contents_, &QAction::triggered, this, &QtHelpWindow::showContents);
    const auto searchNow = [this] { search(searchField_->text()); };
    connect(find, &QAction::triggered, this, searchNow);
    connect(searchField_, &QLineEdit::returnPressed, this, searchNow);
    connect(browser_, &QTextBrowser::sourceChanged, this, &QtHelpWindow::shown);

    // Esc closes the help as it closes the program's other windows.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    auto* about = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(about, &QShortcut::activated, this,
            [this] { showTopic(dir_, QStringLiteral("napoveda.htm")); });
    resize(720, 560);
}

void QtHelpWindow::showTopic(const QString& dir, const QString& topic)
{
    dir_ = dir;
    // This cast holds because browser_ is always the HelpBrowser created in the constructor.
    static_cast<HelpBrowser*>(browser_)->dir = dir;
    // The search path lets relative links and images of the folder's pages resolve.
    browser_->setSearchPaths({dir});
    const QString path = HelpIndex::pageOf(dir, topic);
    // An unknown topic becomes the query of the missing page, which escapes it before showing it.
    if (path.isEmpty())
        browser_->setSource(generated(kMissing, topic), QTextDocument::HtmlResource);
    else
        browser_->setSource(QUrl::fromLocalFile(path));
}

void QtHelpWindow::showContents()
{
    browser_->setSource(generated(kContents), QTextDocument::HtmlResource);
}

void QtHelpWindow::search(const QString& query)
{
    // A blank query shows no page and returns the focus to the field.
    if (query.trimmed().isEmpty()) {
        searchField_->setFocus();
        return;
    }
    // The field is set here so it shows the query even when search() is called from outside the
    // window.
    searchField_->setText(query);
    // simplified() collapses whitespace, so "  dph   sazba " becomes "dph sazba".
    browser_->setSource(generated(kSearch, query.simplified()), QTextDocument::HtmlResource);
}

void QtHelpWindow::closeEvent(QCloseEvent* event)
{
    if (Closing)
        Closing(*this);
    event->accept();
}

void QtHelpWindow::shown(const QUrl& url)
{
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Nápověda")
                                   : QStringLiteral("Nápověda – %1").arg(title));
    // A generated page keeps the query only when it is a results page. The return also keeps a
    // generated page from being marked itself.
    if (url.scheme() == kScheme) {
        markQuery_ = url.path() == kSearch ? valueOf(url) : QString();
        return;
    }
    // Clearing after marking means only the first page reached from the results is marked. Going
    // back to the results sets the query again.
    markMatch();
    markQuery_.clear();
}

// A page reached from a search's results shows the first place holding the query's first word.
void QtHelpWindow::markMatch()
{
    // The same fold is applied to the query and to the page text, so matching follows whatever
    // HelpIndex::fold ignores. Only the first word is looked for.
    const QStringList words = HelpIndex::fold(markQuery_).split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    // One folded character for each of the text, and one text character for each position of
    // the document (a paragraph's end is one character as its position is).
    const qsizetype at = HelpIndex::fold(browser_->toPlainText()).indexOf(words.front());
    if (at < 0)
        return;
    QTextCursor c(browser_->document());
    c.setPosition(int(at));
    // Setting the second position with KeepAnchor selects the word rather than just moving the
    // cursor.
    c.setPosition(int(at + words.front().size()), QTextCursor::KeepAnchor);
    browser_->setTextCursor(c);
    browser_->ensureCursorVisible();
}

} // namespace tvx::win
