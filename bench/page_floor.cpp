// The floor under the cold-start benchmark: the least any program can do to
// show what the host's first form shows. It loads the database library the
// home page's figures come from (SQLCipher, with libcrypto) and shows the
// texts of the page's first frame, each in the font the page draws it in, as
// plain labels in a window of the host's size; then prints
// "first-form <steady clock in ns>" as the host does, and exits. It builds no
// control, reads no file and opens no database: what the host spends above
// this is the page itself.

#include "FirstForm.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QWidget>

#include <sqlite3.h>

namespace {

struct Text {
    int PixelSize;
    bool Mono;  // the forms' text: no antialiasing, full hinting; else the charts' own
    const char* Utf8;
};

// The texts of the page as it is first shown (its figures are read a moment
// later), in drawing order.
constexpr Text kTexts[] = {
    {22, false, "0"},
    {12, false, "总计"},
    {22, false, "0"},
    {12, false, "总计"},
    {22, false, "0"},
    {12, false, "总计"},
    {13, true, "全部(0)"},
    {13, true, "一般纳税人"},
    {13, true, "小规模纳税人"},
    {12, true, "企业名称"},
    {12, true, "操作"},
    {12, true, "风险预警"},
    {12, true, "抄税状态"},
    {12, true, "增值税"},
    {12, true, "财务报表"},
    {12, true, "企税月季报"},
    {12, true, "文化事业建设费"},
    {12, true, "汇算清缴"},
    {13, true, "已申报"},
    {14, true, "本月财务报表"},
    {13, true, "税款所属期："},
    {12, true, "更新核定信息"},
    {16, true, "0"},
    {13, true, "未申报"},
    {16, true, "0"},
    {13, true, "企业名称："},
    {12, true, "获取反馈：0"},
    {14, true, "本月企业所得税"},
    {12, true, "查询"},
    {13, true, "已申报"},
    {13, true, "未申报"},
    {12, true, "功能"},
    {16, true, "0"},
    {16, true, "0"},
    {16, true, "0"},
    {16, true, "0"},
    {13, true, "未申报"},
    {14, true, "本月增值税"},
    {12, true, "2"},
    {12, true, "3"},
    {12, true, "4"},
    {12, true, "5"},
    {12, true, "6"},
    {12, true, "7"},
    {12, true, "8"},
    {12, true, "9"},
    {12, true, "10"},
    {13, true, "已申报"},
    {12, true, "兰申通基窗体"},
    {12, true, "更新申报状态"},
};

}  // namespace

int main(int argc, char** argv) {
    // The host loads the back end with this library; the page's data is read through it.
    if (!sqlite3_libversion()) return 1;
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 800);
    int i = 0;
    for (const Text& t : kTexts) {
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(t.PixelSize);
        if (t.Mono) {
            font.setStyleStrategy(QFont::NoAntialias);
            font.setHintingPreference(QFont::PreferFullHinting);
        }
        auto* label = new QLabel(QString::fromUtf8(t.Utf8), &window);
        label->setFont(font);
        label->move(10 + (i % 6) * 200, 10 + (i / 6) * 40);
        ++i;
    }
    window.show();
    QCoreApplication::processEvents();
    bench::PrintFirstForm();
    return 0;
}
