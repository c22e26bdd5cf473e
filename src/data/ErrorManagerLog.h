#pragma once
// Where the error manager writes logged messages.

#include <QFile>
#include <QString>

namespace tvx {

// A line-oriented log: open, write lines, close. Every operation returns false on failure; the
// error manager ignores such failures (a broken log must never hide a message from the user).
class ErrorLog {
public:
    virtual ~ErrorLog() = default;
    virtual bool Open() = 0;
    virtual bool Write(const QString& line) = 0;
    virtual bool Close() = 0;
};

// The built-in log: appends UTF-8 lines to a file, "Error.Log" in the current directory unless
// another path is given. Opened and closed around every line, so several stations can share it.
class StdErrorLog : public ErrorLog {
public:
    explicit StdErrorLog(QString path = QStringLiteral("Error.Log"));

    bool Open() override;
    bool Write(const QString& line) override;
    bool Close() override;

    const QString& Path() const { return path_; }

private:
    QString path_;
    QFile file_;
};

} // namespace tvx
