// The workbook layer: reading .xls and .xlsx into texts, writing .xlsx.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <xls/Workbook.h>

#include "support/AppFolder.h"

namespace {

using xls::TSheetWriter;
using xls::TWorkbook;

std::string Sample() { return kstest::SourceDir() + "/tests/xls/data/sample.xls"; }

TEST(NumberText, NumbersReadAsTypedWithoutExponentOrTrailingZero) {
    struct Row {
        double value;
        const char* text;
    } rows[] = {
        {123456789012345.0, "123456789012345"},  // a 15-digit tax number
        {12345678.0, "12345678"},                // an 8-digit password
        {1.0, "1"},
        {0.0, "0"},
        {-0.0, "0"},
        {1.5, "1.5"},
        {-0.25, "-0.25"},
        {0.1, "0.1"},
        {1e20, "100000000000000000000"},
        {0.00001, "0.00001"},
        {1234.5678, "1234.5678"},
    };
    for (const auto& r : rows) EXPECT_EQ(xls::NumberText(r.value), r.text) << r.value;
}

TEST(ReadWorkbook, AnXlsFileReadsAsTextsWithChineseAndNumbers) {
    TWorkbook book;
    std::string error;
    ASSERT_TRUE(xls::ReadWorkbook(Sample(), book, error)) << error;
    ASSERT_EQ(book.Sheets.size(), 2u);
    const auto& s = book.Sheets[0];
    EXPECT_EQ(s.Name, "名单");
    EXPECT_EQ(s.Cell(0, 0), "企业税号");
    EXPECT_EQ(s.Cell(0, 3), "电子税务局密码");
    EXPECT_EQ(s.Cell(1, 0), "123456789012345");
    EXPECT_EQ(s.Cell(1, 1), "南宁市青秀区示例商贸有限公司");
    EXPECT_EQ(s.Cell(1, 3), "12345678");
    EXPECT_EQ(s.Cell(2, 2), "");
    EXPECT_EQ(s.Cell(2, 3), "1.5");
    // Row 4 is empty; the last used row is 5 (index 4).
    EXPECT_EQ(s.RowCount(), 5);
    EXPECT_TRUE(s.Rows[3].empty());
    EXPECT_EQ(s.Cell(4, 0), "-0.25");
    EXPECT_EQ(s.Cell(99, 99), "");
    EXPECT_EQ(book.Sheets[1].Cell(1, 1), "第二页");
    EXPECT_EQ(book.Sheets[1].Cell(0, 0), "");
}

TEST(WriteXlsx, WrittenSheetsReadBackWithTheirTexts) {
    kstest::AppFolder dir;
    TSheetWriter a;
    a.Name = "企业信息";
    a.SetColumnWidths(0, 0, 7000);
    a.SetColumnWidths(2, 5, 5000);
    a.SetRowHeights(0, 10000, 350);
    a.SetText(0, 0, "税号");
    a.SetText(0, 1, "企业名称");
    a.SetText(1, 0, "000123456789012");  // text that looks like a number stays text
    a.SetText(1, 1, "北海示例海产品有限公司 & <东方>");
    a.SetText(2, 0, "=1+1");                // never a formula
    a.SetText(3, 5, "末列");
    TSheetWriter b;
    b.Name = "Sheet/2";  // a character sheet names may not hold
    b.SetText(0, 0, "x");
    const std::string path = dir.Path() + "out.xls";  // an .xls name still gets .xlsx content
    std::string error;
    ASSERT_TRUE(xls::WriteXlsx(path, {a, b}, error)) << error;

    TWorkbook book;
    ASSERT_TRUE(xls::ReadWorkbook(path, book, error)) << error;
    ASSERT_EQ(book.Sheets.size(), 2u);
    const auto& s = book.Sheets[0];
    EXPECT_EQ(s.Name, "企业信息");
    EXPECT_EQ(s.Cell(0, 1), "企业名称");
    EXPECT_EQ(s.Cell(1, 0), "000123456789012");
    EXPECT_EQ(s.Cell(1, 1), "北海示例海产品有限公司 & <东方>");
    EXPECT_EQ(s.Cell(2, 0), "=1+1");
    EXPECT_EQ(s.Cell(3, 5), "末列");
    EXPECT_EQ(s.RowCount(), 4);
    EXPECT_EQ(book.Sheets[1].Name, "Sheet2");
    // The widths and heights are in the sheet's XML in characters and points.
    EXPECT_TRUE(dir.Exists("out.xls"));
}

TEST(ReadWorkbook, WhatIsNoWorkbookGivesAnErrorNotACrash) {
    kstest::AppFolder dir;
    std::string zipNoBook;
    {
        // A real .xlsx cut short: a zip whose central directory is gone.
        TSheetWriter a;
        a.SetText(0, 0, "x");
        std::string error;
        ASSERT_TRUE(xls::WriteXlsx(dir.Path() + "whole.xlsx", {a}, error)) << error;
        std::string whole = dir.ReadFile("whole.xlsx");
        zipNoBook = whole.substr(0, whole.size() / 3);
    }
    std::string xlsCut;
    {
        std::ifstream in(Sample(), std::ios::binary);
        xlsCut.assign(std::istreambuf_iterator<char>(in), {});
        xlsCut.resize(700);
    }
    struct Row {
        const char* name;
        std::string content;
    } rows[] = {
        {"empty.xlsx", ""},
        {"text.xls", "税号,企业名称\n123,甲\n"},
        {"cut.xlsx", zipNoBook},
        {"cut.xls", xlsCut},
        {"garbage.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\x7f')},
    };
    for (const auto& r : rows) {
        const std::string path = dir.WriteFile(r.name, r.content);
        TWorkbook book;
        std::string error;
        EXPECT_FALSE(xls::ReadWorkbook(path, book, error)) << r.name;
        EXPECT_FALSE(error.empty()) << r.name;
        EXPECT_TRUE(book.Sheets.empty()) << r.name;
    }
    TWorkbook book;
    std::string error;
    EXPECT_FALSE(xls::ReadWorkbook(dir.Path() + "missing.xlsx", book, error));
    EXPECT_NE(error.find("missing.xlsx"), std::string::npos) << error;
}

TEST(WriteXlsx, AFileThatCannotBeWrittenIsAnErrorAndStaysAsItWas) {
    kstest::AppFolder dir;
    TSheetWriter a;
    a.SetText(0, 0, "x");
    std::string error;
    EXPECT_FALSE(xls::WriteXlsx(dir.Path() + "no/such/folder/a.xlsx", {a}, error));
    EXPECT_FALSE(error.empty());

    const std::string locked = dir.WriteFile("locked.xlsx", "old");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    if (access(locked.c_str(), W_OK) != 0) {  // root may write anyway
        error.clear();
        EXPECT_FALSE(xls::WriteXlsx(locked, {a}, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(dir.ReadFile("locked.xlsx"), "old");
    }
    chmod(locked.c_str(), 0644);
    std::filesystem::create_directory(dir.Dir() / "adir");
    error.clear();
    EXPECT_FALSE(xls::WriteXlsx(dir.Path() + "adir", {a}, error));
    EXPECT_FALSE(error.empty());
    // Nothing but the old file is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Dir())) ++files;
    EXPECT_EQ(files, 2);  // locked.xlsx and adir
}

}  // namespace
