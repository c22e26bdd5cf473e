/*
 * Implements the file-backed error log: Open opens the path once for appending text, Write adds
 * one UTF-8 line and checks that every byte was written, and Close flushes and reports any device
 * error.
 */
#include "data/ErrorManagerLog.h"

namespace tvx {

StdErrorLog::StdErrorLog(QString path) : path_(std::move(path)) {}

bool StdErrorLog::Open()
{
    if (file_.isOpen())
        return true;
    file_.setFileName(path_);
    return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

bool StdErrorLog::Write(const QString& line)
{
    if (!file_.isOpen())
        return false;
    const QByteArray bytes = line.toUtf8() + '\n';
    return file_.write(bytes) == bytes.size();
}

bool StdErrorLog::Close()
{
    if (!file_.isOpen())
        return false;
    const bool flushed = file_.flush();
    file_.close();
    return flushed && file_.error() == QFileDevice::NoError;
}

} // namespace tvx
