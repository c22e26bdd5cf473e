#pragma once
// The help window: the pages of the help folder in a browser with Zpět / Vpřed, "Obsah" (every
// page by title) and a search field "Hledat" over the text of all pages (see HelpIndex). The
// back end keeps one and shows every topic asked for in it. Esc closes it (it is only hidden:
// the next topic shows it again with its history); F1 in it shows the page about the help.
//
// The contents and a search's results are pages of their own (addresses of the scheme
// "tvxhelp"), made from the help folder when they are shown; so they stand in the history
// like the folder's pages and Zpět returns to them.

#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QTextBrowser;
class QUrl;

namespace tvx::win {

class QtHelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit QtHelpWindow(QWidget* parent = nullptr);

    // Shows the page of `topic` in `dir` (see HelpIndex::pageOf), or a page
    // saying that it is missing with a link to the contents.
    void showTopic(const QString& dir, const QString& topic);
    // The contents of the current help folder.
    void showContents();
    // The pages holding `query`; following one of them marks the first match on it.
    void search(const QString& query);

    QTextBrowser* browser() const { return browser_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }
    QAction* contentsAction() const { return contents_; }
    QLineEdit* searchField() const { return searchField_; }

    // Called when the window is closed (hidden), before it goes: its placement can be saved.
    std::function<void(QtHelpWindow&)> Closing;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void shown(const QUrl& url);
    void markMatch();

    QTextBrowser* browser_;
    QAction* back_;
    QAction* forward_;
    QAction* contents_;
    QLineEdit* searchField_;
    QString dir_;
    QString markQuery_; // the search whose result page was left for a page: marked on it
};

} // namespace tvx::win
