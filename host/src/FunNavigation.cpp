#include "host/FunNavigation.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <rtl/SysUtils.h>

namespace kshost {

namespace fs = std::filesystem;

namespace {

struct Installed {
    std::mutex Lock;
    std::vector<NavFunction> Functions;
    OpenFunction Open;
};

Installed& Nav() {
    static Installed* n = new Installed();  // modules may ask during unload
    return *n;
}

std::string Attr(const QXmlStreamReader& xml, const char* name) {
    return xml.attributes().value(QString::fromLatin1(name)).toString().toStdString();
}

// Reads an XML file whose root is `root` (its Caption attribute into
// rootCaption) and calls onElement for each child element named `element`.
// False when the file cannot be read or its root differs; an XML error throws.
bool ReadElements(const std::string& file, const char* root, const char* element,
                  const std::function<void(const QXmlStreamReader&)>& onElement, std::string* rootCaption = nullptr) {
    QFile f(QString::fromStdString(file));
    if (!f.open(QIODevice::ReadOnly)) return false;
    QXmlStreamReader xml(&f);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String(root)) return false;
    if (rootCaption) *rootCaption = Attr(xml, "Caption");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String(element)) onElement(xml);
        xml.skipCurrentElement();
    }
    if (xml.hasError())
        throw std::runtime_error(file + ": " + xml.errorString().toStdString() + " (line " +
                                 std::to_string(xml.lineNumber()) + ")");
    return true;
}

// The guide object: one per GetFunNavigation call.
class FunNavigationObject final
    : public rtl::TInterfaced<rtl::Implements<modulelib::IFunNavigation, modulelib::IID_IFunNavigation>> {
public:
    ~FunNavigationObject() override { Close(); }

    void SetOnFinish(TFinishEvent event, void* context) override {
        onFinish_ = event;
        context_ = context;
    }

    bool IsShown() override {
        std::error_code ec;
        return !history_.empty() && fs::exists(history_, ec);
    }

    bool LoadFromFile(const std::string& folder, const std::string& file) override {
        std::string path = folder;
        if (!path.empty() && path.back() != '/') path += '/';
        std::string relative = file;
        for (char& c : relative)
            if (c == '\\') c = '/';
        path += relative;
        std::vector<GuideStep> steps;
        std::string caption;
        try {
            const bool ok = ReadElements(path, "Guide", "Step", [&](const QXmlStreamReader& xml) {
                steps.push_back({Attr(xml, "FuncCode"), Attr(xml, "Caption"), Attr(xml, "Text")});
            }, &caption);
            if (!ok) return false;
        } catch (const std::exception& e) {
            modulelib::WriteLog(std::string("guide not loaded: ") + e.what());
            return false;
        }
        if (steps.empty()) return false;
        steps_ = std::move(steps);
        caption_ = caption.empty() ? std::string("功能向导") : caption;
        history_ = (fs::path(path).parent_path() / fs::path(path).stem()).string() + ".His";
        return true;
    }

    bool Show() override {
        if (steps_.empty()) return false;
        if (!window_) Build();
        window_->show();
        window_->raise();
        std::ofstream(history_, std::ios::binary | std::ios::trunc) << "shown\n";
        return true;
    }

    void Close() override {
        if (window_) {
            QDialog* w = window_;
            window_ = nullptr;
            w->disconnect();
            w->deleteLater();
        }
    }

    std::vector<std::pair<std::string, std::string>> Functions() override {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& f : InstalledFunNavigation()) out.emplace_back(f.FuncCode, f.Caption);
        return out;
    }

private:
    void Build() {
        window_ = new QDialog(nullptr, Qt::Tool);
        window_->setObjectName("FunNavigationGuide");
        window_->setWindowTitle(QString::fromStdString(caption_));
        auto* layout = new QVBoxLayout(window_);
        for (const auto& step : steps_) {
            auto* title = new QLabel(QString::fromStdString(step.Caption), window_);
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
            layout->addWidget(title);
            if (!step.Text.empty()) {
                auto* text = new QLabel(QString::fromStdString(step.Text), window_);
                text->setWordWrap(true);
                layout->addWidget(text);
            }
            if (!step.FuncCode.empty()) {
                auto* open = new QPushButton(QString::fromUtf8("打开"), window_);
                open->setObjectName(QString::fromStdString("open-" + step.FuncCode));
                const std::string code = step.FuncCode;
                QObject::connect(open, &QPushButton::clicked, window_, [code]() {
                    OpenFunction openFn;
                    {
                        std::lock_guard<std::mutex> lock(Nav().Lock);
                        openFn = Nav().Open;
                    }
                    if (openFn) openFn(code, "");
                });
                layout->addWidget(open);
            }
        }
        auto* done = new QPushButton(QString::fromUtf8("完成"), window_);
        done->setObjectName("finish");
        layout->addWidget(done);
        QObject::connect(done, &QPushButton::clicked, window_, &QDialog::accept);
        // Closing the window in any way finishes the guide once.
        QObject::connect(window_, &QDialog::finished, window_, [this](int) {
            if (onFinish_) onFinish_(context_);
        });
    }

    std::vector<GuideStep> steps_;
    std::string caption_;
    std::string history_;
    QPointer<QDialog> window_;
    TFinishEvent onFinish_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace

std::vector<NavFunction> ReadFunNavigation(const std::string& appPath) {
    std::vector<NavFunction> out;
    const std::string file = appPath + "Configs/FunNavigation.xml";
    std::error_code ec;
    if (!fs::exists(file, ec)) return out;
    const bool ok = ReadElements(file, "FunNavigation", "Func", [&](const QXmlStreamReader& xml) {
        NavFunction f{rtl::Trim(Attr(xml, "Code")), Attr(xml, "Caption")};
        if (!f.FuncCode.empty()) out.push_back(std::move(f));
    });
    if (!ok) throw std::runtime_error(file + " is not a function navigation");
    return out;
}

void InstallFunNavigation(std::vector<NavFunction> functions, OpenFunction open) {
    std::lock_guard<std::mutex> lock(Nav().Lock);
    Nav().Functions = std::move(functions);
    Nav().Open = std::move(open);
}

void UninstallFunNavigation() { InstallFunNavigation({}, {}); }

std::vector<NavFunction> InstalledFunNavigation() {
    std::lock_guard<std::mutex> lock(Nav().Lock);
    return Nav().Functions;
}

}  // namespace kshost

extern "C" rtl::IInterface* GetFunNavigation() {
    try {
        {
            std::lock_guard<std::mutex> lock(kshost::Nav().Lock);
            if (!kshost::Nav().Open) return nullptr;
        }
        modulelib::IFunNavigation* nav = new kshost::FunNavigationObject();
        nav->AddRef();
        return nav;
    } catch (const std::exception& e) {
        modulelib::WriteLog(std::string("GetFunNavigation failed: ") + e.what());
        return nullptr;
    }
}
