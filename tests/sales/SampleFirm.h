#pragma once
// The sample firm of the installation as of 15 March of this year, installed once for a test
// program; each test runs with the firm's folder as the working directory.

#include "app/setup/CompanyFiles.h"
#include "app/setup/Installation.h"
#include "runtime/values/Date.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tvx::sales {

class SampleFirmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Tmp = new QTemporaryDir;
        Today = date::fromYmd(QDate::currentDate().year(), 3, 15);
        const setup::Outcome o = setup::install(
            {Tmp->filePath(QStringLiteral("data")), setup::Content::Demo, false, Today});
        ASSERT_EQ(o.ExitCode, 0) << o.Message.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete Tmp;
        Tmp = nullptr;
    }
    void SetUp() override
    {
        Previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(Tmp->filePath(QStringLiteral("data"))));
    }
    void TearDown() override { QDir::setCurrent(Previous_); }

    static inline QTemporaryDir* Tmp = nullptr;
    static inline std::int32_t Today = 0;

private:
    QString Previous_;
};

} // namespace tvx::sales
