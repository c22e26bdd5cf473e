#pragma once
// Reads a CSV file the way other programs read it: with Python's csv module, semicolons
// between the values as Czech spreadsheets have them, after decoding the file from
// `encoding` ("cp1250", "utf-8-sig"). Each row comes back as a list of texts.

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace tvx::testing {

inline std::vector<QStringList> readCsv(const QString& path, const QString& encoding)
{
    static const QString script =
        QStringLiteral("import csv, json, sys\n"
                       "with open(sys.argv[1], encoding=sys.argv[2], newline='') as f:\n"
                       "    rows = list(csv.reader(f, delimiter=';', strict=True))\n"
                       "sys.stdout.write(json.dumps(rows))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, path, encoding});
    EXPECT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells.append(cell.toString());
        rows.push_back(cells);
    }
    return rows;
}

} // namespace tvx::testing
