#pragma once
// View records: small record classes whose published properties are turned
// into JSON and back by one serialiser (TObjectSerialize2Json) that walks the
// class's run-time property information. The home page, the batch forms and
// the company forms exchange declaration overviews, error lists, report lists
// and tax periods with the services in this form.
//
// Key mapping: "property=member;property=member" (names compared without
// case). A property with a non-empty key in the mapping is written and read
// under that key, every other one under its lower-case name.
//
// JSON text is always written with quotes, backslashes and control
// characters escaped (a company name holding a quote stays valid JSON);
// other characters stay UTF-8.

#include <memory>
#include <string>
#include <vector>

#include <rtl/Classes.h>
#include <rtl/Rtti.h>

namespace frame {

class TViewDataModels;

// Base of the view records; its collection owns it.
class TViewDataModel : public rtl::TPersistent {
    RTL_DECLARE_CLASSINFO(TViewDataModel)
public:
    explicit TViewDataModel(TViewDataModels* collection = nullptr) : collection_(collection) {}
    TViewDataModels* Collection() const { return collection_; }

    virtual std::string ToJson(const std::string& keyMapping = "") const;
    virtual void FromJson(const std::string& json, const std::string& keyMapping = "");

private:
    TViewDataModels* collection_;
};

// A collection of view records of one item class. Name ("Default" after
// creation) names the collection's JSON member "data_" + lower-case Name.
class TViewDataModels : public rtl::TPersistent {
    RTL_DECLARE_CLASSINFO(TViewDataModels)
public:
    using TItemFactory = std::unique_ptr<TViewDataModel> (*)(TViewDataModels*);
    explicit TViewDataModels(TItemFactory itemClass) : itemClass_(itemClass) {}
    template <class T>
    static TViewDataModels Of() {
        return TViewDataModels([](TViewDataModels* c) -> std::unique_ptr<TViewDataModel> { return std::make_unique<T>(c); });
    }

    std::string Name = "Default";

    int Count() const { return int(items_.size()); }
    TViewDataModel* Items(int index) const { return items_.at(size_t(index)).get(); }
    TViewDataModel* Add();
    void Clear() { items_.clear(); }

    // "[" + the items' ToJson joined by ", " + "]".
    virtual std::string ToJson(const std::string& keyMapping = "") const;
    // Appends one item per element of a JSON array; anything else adds nothing.
    virtual void FromJson(const std::string& json, const std::string& keyMapping = "");

private:
    TItemFactory itemClass_;
    std::vector<std::unique_ptr<TViewDataModel>> items_;
};

// The generic serialiser (class-level operations only).
class TObjectSerialize2Json {
public:
    // The object's JSON text; "" for a class without published properties.
    static std::string ObjectToJson(const rtl::TPersistent& obj, const std::string& keyMapping);
    // Sets the object's published properties from the text. Text that is not
    // JSON raises rtl::Exception.
    static void JsonToObject(rtl::TPersistent& obj, const std::string& json, const std::string& keyMapping);
    // The JSON member of a (lower-case) property name.
    static std::string GetJsonKey(const std::string& keyMapping, const std::string& propName);
    // Loads list with text split at every occurrence of separator (case
    // ignored); an empty separator or "\n\r" loads the text unchanged.
    static void SplitToList(const std::string& text, rtl::TStringList& list, const std::string& separator);
};

class TViewCompanyRptInfo;

// One company's entry in a declaration overview.
class TViewCompanySbInfo : public TViewDataModel {
    RTL_DECLARE_CLASSINFO(TViewCompanySbInfo)
public:
    explicit TViewCompanySbInfo(TViewDataModels* collection = nullptr);
    ~TViewCompanySbInfo() override;

    std::string appcode, nsrsbh, qymc, ssq, sbzldm, sbzlmc, sbztdm, sbztmc, sbzt_kestra, sbfkzt, sbfksj, sbsj,
        reportlistdata, sorter, enter, funcparams;

    // The entry's reports (item class TViewCompanyRptInfo); not part of its JSON.
    TViewDataModels& RptList();
    // Copies the overview fields (not sbzt_kestra, not RptList); none copies nothing.
    virtual void Assign(const TViewCompanySbInfo* source);

private:
    std::unique_ptr<TViewDataModels> rptList_;
};

// One report of a company's declaration.
class TViewCompanyRptInfo : public TViewCompanySbInfo {
    RTL_DECLARE_CLASSINFO(TViewCompanyRptInfo)
public:
    using TViewCompanySbInfo::TViewCompanySbInfo;
    std::string rptcode, rptname, sbse, rptzt, rptztmc, SFKB, sbpc, sblx, sblxmc, NeedBdjy;
    // The overview fields, then rptcode, rptname and SFKB.
    void Assign(const TViewCompanySbInfo* source) override;
};

class TViewErrorInfo : public TViewDataModel {
    RTL_DECLARE_CLASSINFO(TViewErrorInfo)
public:
    using TViewDataModel::TViewDataModel;
    std::string nsrsbh, qymc, sbzldm, sbzlmc;
    int64_t errcode = 0;
    std::string errinfo, ssq, rptname;
};

class TViewSbzlInfo : public TViewDataModel {
    RTL_DECLARE_CLASSINFO(TViewSbzlInfo)
public:
    using TViewDataModel::TViewDataModel;
    std::string sbzldm, sbzlmc, appcode, groupcode, groupname;
};

class TViewRptInfo : public TViewDataModel {
    RTL_DECLARE_CLASSINFO(TViewRptInfo)
public:
    using TViewDataModel::TViewDataModel;
    std::string rptcode, rptname;
};

// One tax period: sbssq is year and month in six digits.
class TViewSsqInfo : public TViewDataModel {
    RTL_DECLARE_CLASSINFO(TViewSsqInfo)
public:
    using TViewDataModel::TViewDataModel;
    std::string sbssq, sbssqmc;
    std::string Year() const { return sbssq.substr(0, 4); }
    std::string Month() const { return sbssq.size() > 4 ? sbssq.substr(4, 2) : std::string(); }
};

}  // namespace frame
