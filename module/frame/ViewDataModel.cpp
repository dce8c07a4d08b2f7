#include "frame/ViewDataModel.h"

#include <rtl/SysUtils.h>

#include "frame/ServiceLib.h"

namespace frame {

RTL_IMPLEMENT_CLASSINFO(TViewDataModel, rtl::TPersistent) {}

RTL_IMPLEMENT_CLASSINFO(TViewDataModels, rtl::TPersistent) {}

RTL_IMPLEMENT_CLASSINFO(TViewCompanySbInfo, TViewDataModel) {
    using T = TViewCompanySbInfo;
    b.Property("appcode", &T::appcode).Property("nsrsbh", &T::nsrsbh).Property("qymc", &T::qymc);
    b.Property("ssq", &T::ssq).Property("sbzldm", &T::sbzldm).Property("sbzlmc", &T::sbzlmc);
    b.Property("sbztdm", &T::sbztdm).Property("sbztmc", &T::sbztmc).Property("sbzt_kestra", &T::sbzt_kestra);
    b.Property("sbfkzt", &T::sbfkzt).Property("sbfksj", &T::sbfksj).Property("sbsj", &T::sbsj);
    b.Property("reportlistdata", &T::reportlistdata).Property("sorter", &T::sorter);
    b.Property("enter", &T::enter).Property("funcparams", &T::funcparams);
}

RTL_IMPLEMENT_CLASSINFO(TViewCompanyRptInfo, TViewCompanySbInfo) {
    using T = TViewCompanyRptInfo;
    b.Property("rptcode", &T::rptcode).Property("rptname", &T::rptname).Property("sbse", &T::sbse);
    b.Property("rptzt", &T::rptzt).Property("rptztmc", &T::rptztmc).Property("SFKB", &T::SFKB);
    b.Property("sbpc", &T::sbpc).Property("sblx", &T::sblx).Property("sblxmc", &T::sblxmc);
    b.Property("NeedBdjy", &T::NeedBdjy);
}

RTL_IMPLEMENT_CLASSINFO(TViewErrorInfo, TViewDataModel) {
    using T = TViewErrorInfo;
    b.Property("nsrsbh", &T::nsrsbh).Property("qymc", &T::qymc).Property("sbzldm", &T::sbzldm);
    b.Property("sbzlmc", &T::sbzlmc).Property("errcode", &T::errcode).Property("errinfo", &T::errinfo);
    b.Property("ssq", &T::ssq).Property("rptname", &T::rptname);
}

RTL_IMPLEMENT_CLASSINFO(TViewSbzlInfo, TViewDataModel) {
    using T = TViewSbzlInfo;
    b.Property("sbzldm", &T::sbzldm).Property("sbzlmc", &T::sbzlmc).Property("appcode", &T::appcode);
    b.Property("groupcode", &T::groupcode).Property("groupname", &T::groupname);
}

RTL_IMPLEMENT_CLASSINFO(TViewRptInfo, TViewDataModel) {
    b.Property("rptcode", &TViewRptInfo::rptcode).Property("rptname", &TViewRptInfo::rptname);
}

RTL_IMPLEMENT_CLASSINFO(TViewSsqInfo, TViewDataModel) {
    b.Property("sbssq", &TViewSsqInfo::sbssq).Property("sbssqmc", &TViewSsqInfo::sbssqmc);
}

// ---- TViewDataModel / TViewDataModels ----

std::string TViewDataModel::ToJson(const std::string& keyMapping) const {
    return TObjectSerialize2Json::ObjectToJson(*this, keyMapping);
}

void TViewDataModel::FromJson(const std::string& json, const std::string& keyMapping) {
    TObjectSerialize2Json::JsonToObject(*this, json, keyMapping);
}

TViewDataModel* TViewDataModels::Add() {
    items_.push_back(itemClass_(this));
    return items_.back().get();
}

std::string TViewDataModels::ToJson(const std::string& keyMapping) const {
    std::string out = "[";
    for (size_t i = 0; i < items_.size(); ++i) {
        if (i) out += ", ";
        out += items_[i]->ToJson(keyMapping);
    }
    return out + "]";
}

void TViewDataModels::FromJson(const std::string& json, const std::string& keyMapping) {
    auto value = SO(json);
    if (!value || !value->IsType(servicelib::TSuperType::stArray)) return;
    auto array = value->AsArray();
    for (int i = 0; i < array->Length(); ++i) {
        auto element = array->O(i);
        Add()->FromJson(element ? element->AsJSon() : "null", keyMapping);
    }
}

// ---- TObjectSerialize2Json ----

namespace {

TViewDataModels* AsCollection(const rtl::TPropValue& v) {
    return dynamic_cast<TViewDataModels*>(v.AsObject());
}

}  // namespace

std::string TObjectSerialize2Json::ObjectToJson(const rtl::TPersistent& obj, const std::string& keyMapping) {
    const auto props = rtl::GetPropList(&obj);
    if (props.empty()) return {};
    auto json = SO("{}");
    for (const rtl::TPropInfo* p : props) {
        const std::string key = GetJsonKey(keyMapping, rtl::LowerCase(p->Name));
        switch (p->Kind) {
            case rtl::TPropKind::Int64:
            case rtl::TPropKind::Integer: {
                int64_t v = 0;
                try { v = p->Get(obj).AsInteger(); } catch (const std::exception&) {}
                json->SetI(key, v);
                break;
            }
            case rtl::TPropKind::Float:
            case rtl::TPropKind::DateTime: {
                double v = 0;
                try { v = p->Get(obj).AsFloat(); } catch (const std::exception&) {}
                json->SetD(key, v);
                break;
            }
            case rtl::TPropKind::String: {
                std::string v;
                try { v = p->Get(obj).AsString(); } catch (const std::exception&) {}
                json->SetS(key, v);
                break;
            }
            case rtl::TPropKind::Object: {
                TViewDataModels* c = nullptr;
                try { c = AsCollection(p->Get(obj)); } catch (const std::exception&) {}
                if (c) json->SetO("data_" + rtl::LowerCase(c->Name), SA(c->ToJson(""))->AsObject().get());
                break;
            }
            case rtl::TPropKind::Boolean:  // enumerations are not written
                break;
        }
    }
    return json->AsJSon(false, false);
}

void TObjectSerialize2Json::JsonToObject(rtl::TPersistent& obj, const std::string& json, const std::string& keyMapping) {
    auto value = SO(json);
    if (!value) throw rtl::Exception("JSON格式错误：" + SOService()->LastError());
    for (const rtl::TPropInfo* p : rtl::GetPropList(&obj)) {
        if (!p->IsWritable() && p->Kind != rtl::TPropKind::Object) continue;
        const std::string key = GetJsonKey(keyMapping, rtl::LowerCase(p->Name));
        try {
            switch (p->Kind) {
                case rtl::TPropKind::String:
                    p->Set(obj, rtl::TPropValue(value->S(key)));
                    break;
                case rtl::TPropKind::Int64:
                case rtl::TPropKind::Integer:
                    try { p->Set(obj, rtl::TPropValue(static_cast<long long>(value->I(key)))); }
                    catch (const std::exception&) { p->Set(obj, rtl::TPropValue(0)); }
                    break;
                case rtl::TPropKind::Float:
                case rtl::TPropKind::DateTime:
                    try { p->Set(obj, rtl::TPropValue(value->D(key))); }
                    catch (const std::exception&) { p->Set(obj, rtl::TPropValue(0.0)); }
                    break;
                case rtl::TPropKind::Object:
                    if (TViewDataModels* c = AsCollection(p->Get(obj))) {
                        const std::string member = "data_" + rtl::LowerCase(c->Name);
                        if (value->Exists(member)) c->FromJson(value->S(member), "");
                    }
                    break;
                case rtl::TPropKind::Boolean:
                    break;
            }
        } catch (const std::exception&) {
            // a property that cannot be set keeps what it had
        }
    }
}

std::string TObjectSerialize2Json::GetJsonKey(const std::string& keyMapping, const std::string& propName) {
    rtl::TStringList list;
    SplitToList(keyMapping, list, ";");
    const std::string key = list.Values(propName);
    return key.empty() ? propName : key;
}

void TObjectSerialize2Json::SplitToList(const std::string& text, rtl::TStringList& list, const std::string& separator) {
    if (separator.empty() || separator == "\n\r") {
        list.SetText(text);
        return;
    }
    list.SetText(rtl::StringReplace(text, separator, "\r\n", rtl::rfReplaceAll | rtl::rfIgnoreCase));
}

// ---- the view records ----

TViewCompanySbInfo::TViewCompanySbInfo(TViewDataModels* collection)
    : TViewDataModel(collection) {}

TViewCompanySbInfo::~TViewCompanySbInfo() = default;

TViewDataModels& TViewCompanySbInfo::RptList() {
    if (!rptList_) rptList_ = std::make_unique<TViewDataModels>(TViewDataModels::Of<TViewCompanyRptInfo>());
    return *rptList_;
}

void TViewCompanySbInfo::Assign(const TViewCompanySbInfo* s) {
    if (!s) return;
    appcode = s->appcode;
    sbzldm = s->sbzldm;
    sbzlmc = s->sbzlmc;
    sbztdm = s->sbztdm;
    sbztmc = s->sbztmc;
    sbfkzt = s->sbfkzt;
    sbfksj = s->sbfksj;
    sbsj = s->sbsj;
    nsrsbh = s->nsrsbh;
    qymc = s->qymc;
    ssq = s->ssq;
    reportlistdata = s->reportlistdata;
    sorter = s->sorter;
    enter = s->enter;
    funcparams = s->funcparams;
}

void TViewCompanyRptInfo::Assign(const TViewCompanySbInfo* source) {
    if (!source) return;
    TViewCompanySbInfo::Assign(source);
    if (auto* r = dynamic_cast<const TViewCompanyRptInfo*>(source)) {
        rptcode = r->rptcode;
        rptname = r->rptname;
        SFKB = r->SFKB;
    }
}

}  // namespace frame
