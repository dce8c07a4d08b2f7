// The module's operations on a host-owned named-parameter list.

#include "frame/ParamListOps.h"

#include <modulelib/HostState.h>

#include <gtest/gtest.h>

namespace {

class ParamList : public testing::Test {
protected:
    void SetUp() override {
        modulelib::host::Reset();
        modulelib::host::SetCurCompany({{"QYSBH", "91110000X"}, {"QYMC", "示例公司"}});
        list = modulelib::GetCompanyInfoVO();
    }
    void TearDown() override { modulelib::host::Reset(); }
    modulelib::TParamList* list = nullptr;
};

TEST_F(ParamList, FindAndGettersIgnoreCase) {
    frame::TModuleParamList l(list);
    ASSERT_NE(l.Find("qysbh"), nullptr);
    EXPECT_EQ(l.GetString("qymc", "d"), "示例公司");
    EXPECT_EQ(l.GetString("none", "d"), "d");
    modulelib::host::PutInteger(list, "CORVANEAGENTOBJ", 42);
    EXPECT_EQ(l.GetInteger("corvaneagentobj", -1), 42);
    EXPECT_EQ(l.GetInteger("missing", -1), -1);
    modulelib::host::PutInteger(list, "Flag", 1, modulelib::kParamKindBoolean);
    EXPECT_TRUE(l.GetBoolean("flag", false));
    EXPECT_TRUE(l.GetBoolean("missing", true));
}

TEST_F(ParamList, AddReplacesFirstMatchInPlaceAndAppendsNew) {
    frame::TModuleParamList l(list);
    l.AddString("qymc", "新名称");
    l.AddString("ZONECODE", "4403");
    ASSERT_EQ(list->Items->size(), 3u);
    EXPECT_EQ((*list->Items)[1]->Name, "QYMC");  // the stored name stays
    EXPECT_EQ(modulelib::host::StringOf(list, "QYMC"), "新名称");
    EXPECT_EQ((*list->Items)[2]->Name, "ZONECODE");
    EXPECT_EQ(modulelib::host::StringOf(list, "zonecode"), "4403");
}

TEST_F(ParamList, DeleteRemovesOnlyTheFirstMatch) {
    frame::TModuleParamList l(list);
    l.Delete("absent");
    EXPECT_EQ(list->Items->size(), 2u);
    l.Delete("qysbh");
    ASSERT_EQ(list->Items->size(), 1u);
    EXPECT_EQ((*list->Items)[0]->Name, "QYMC");
    EXPECT_EQ(l.Find("QYSBH"), nullptr);
}

TEST_F(ParamList, NamesAreCutTo255Bytes) {
    frame::TModuleParamList l(list);
    const std::string longName(300, 'n');
    l.AddString(longName, "v");
    const std::string stored = list->Items->back()->Name;
    EXPECT_EQ(stored.size(), 255u);
    EXPECT_EQ(l.Find(longName), nullptr);
    EXPECT_NE(l.Find(longName.substr(0, 255)), nullptr);
}

TEST_F(ParamList, ListWithoutItemsReadsDefaultsAndRefusesAdds) {
    modulelib::TParamList empty;
    frame::TModuleParamList l(&empty);
    EXPECT_EQ(l.Find("a"), nullptr);
    EXPECT_EQ(l.GetString("a", "d"), "d");
    l.Delete("a");
    EXPECT_THROW(l.AddString("a", "1"), std::invalid_argument);
}

}  // namespace
