// The demo agency's client companies: generated the same way every time, so
// that a test or a benchmark can ask for any number of them (a few hundred
// for the demo, 100,000 for the biggest agency).
//
// Tax numbers are 18-character unified social credit codes with both check
// characters computed as the national standards say (the organisation code's
// and the whole code's), and one company in ten keeps an old 15-digit tax
// registration number. Taxpayer types: "0" general VAT taxpayer, "1" small-
// scale taxpayer, "2" individual business.

#include <array>
#include <cstdint>

#include <rtl/SysUtils.h>

#include "Companies.h"

namespace backend::detail {

namespace {

struct Region {
    const char* code;
    const char* city;      // short name used in company names
    const char* province;
    const char* local;     // city and district: "南宁市青秀区"
    const char* phone;     // area code
    const char* office;    // tax office
};

const Region kRegions[] = {
    {"450102", "南宁", "广西壮族自治区", "南宁市兴宁区", "0771", "国家税务总局南宁市兴宁区税务局"},
    {"450103", "南宁", "广西壮族自治区", "南宁市青秀区", "0771", "国家税务总局南宁市青秀区税务局"},
    {"450107", "南宁", "广西壮族自治区", "南宁市西乡塘区", "0771", "国家税务总局南宁市西乡塘区税务局"},
    {"450203", "柳州", "广西壮族自治区", "柳州市鱼峰区", "0772", "国家税务总局柳州市鱼峰区税务局"},
    {"450304", "桂林", "广西壮族自治区", "桂林市象山区", "0773", "国家税务总局桂林市象山区税务局"},
    {"450502", "北海", "广西壮族自治区", "北海市海城区", "0779", "国家税务总局北海市海城区税务局"},
    {"440106", "广州", "广东省", "广州市天河区", "020", "国家税务总局广州市天河区税务局"},
    {"440305", "深圳", "广东省", "深圳市南山区", "0755", "国家税务总局深圳市南山区税务局"},
    {"440304", "深圳", "广东省", "深圳市福田区", "0755", "国家税务总局深圳市福田区税务局"},
    {"320106", "南京", "江苏省", "南京市鼓楼区", "025", "国家税务总局南京市鼓楼区税务局"},
    {"330106", "杭州", "浙江省", "杭州市西湖区", "0571", "国家税务总局杭州市西湖区税务局"},
    {"510107", "成都", "四川省", "成都市武侯区", "028", "国家税务总局成都市武侯区税务局"},
    {"420106", "武汉", "湖北省", "武汉市武昌区", "027", "国家税务总局武汉市武昌区税务局"},
    {"430104", "长沙", "湖南省", "长沙市岳麓区", "0731", "国家税务总局长沙市岳麓区税务局"},
    {"350203", "厦门", "福建省", "厦门市思明区", "0592", "国家税务总局厦门市思明区税务局"},
    {"130102", "石家庄", "河北省", "石家庄市长安区", "0311", "国家税务总局石家庄市长安区税务局"},
};

const char* const kTradeNames[] = {
    "华盛", "鑫源", "恒通", "嘉禾", "博远", "新航", "瑞丰", "金鼎", "宏图", "永信", "启明", "天成",
    "盛世", "益民", "友邦", "汇丰", "锦程", "中联", "正大", "绿洲", "海纳", "弘毅", "泰和", "明德",
    "润泽", "卓越", "青山", "致远", "同心", "合力", "安泰", "兴业", "鸿运", "佳美", "长青", "广源",
};

const char* const kTrades[] = {
    "商贸", "科技", "建筑工程", "餐饮管理", "物流", "机械制造", "电子", "文化传媒", "农业开发",
    "医疗器械", "装饰设计", "服装", "食品", "信息技术", "环保科技", "房地产经纪", "广告", "教育咨询",
};

const char* const kCompanyForms[] = {"有限公司", "有限责任公司", "股份有限公司", "有限公司"};
const char* const kShops[] = {"便利店", "五金店", "小吃店", "水果店", "理发店", "服装店", "汽车修理部", "茶庄"};

const char* const kSurnames[] = {"张", "王", "李", "赵", "陈", "刘", "杨", "黄", "周", "吴", "徐", "孙",
                                 "韦", "梁", "覃", "蒙", "莫", "廖", "罗", "郑"};
const char* const kGivenNames[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                   "杰", "娟", "涛", "明", "超", "秀英", "桂兰", "海燕", "志强", "建华"};
const char* const kStreets[] = {"民族大道", "友爱路", "东葛路", "星光大道", "朝阳路", "人民路", "解放路",
                                "建设路", "中山路", "和平路", "滨江路", "科技园路"};
const char* const kIndustries[] = {"批发业", "软件和信息技术服务业", "房屋建筑业", "餐饮业", "道路运输业",
                                   "通用设备制造业", "零售业", "商务服务业"};

// A small fixed generator: the same index gives the same company.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) { Next(); }
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 16);
    }
    template <class T, size_t N>
    const T& Pick(const T (&a)[N]) { return a[Next() % N]; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

int CodeValue(char c) { return c >= '0' && c <= '9' ? c - '0' : c - 'A' + 10; }

// The letters of unified codes (no I, O, S, V, Z).
constexpr std::string_view kCreditChars = "0123456789ABCDEFGHJKLMNPQRTUWXY";

// Organisation code: eight characters and their check character.
std::string OrgCode(Rng& r) {
    std::string body;
    for (int k = 0; k < 8; ++k) body += k < 2 && r.Below(4) == 0 ? kCreditChars[10 + r.Below(21)] : char('0' + r.Below(10));
    static const int w[8] = {3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int k = 0; k < 8; ++k) sum += CodeValue(body[k]) * w[k];
    int c = 11 - sum % 11;
    return body + (c == 10 ? 'X' : c == 11 ? '0' : char('0' + c));
}

char CreditCheck(const std::string& first17) {
    int sum = 0, w = 1;
    for (char ch : first17) {
        sum += static_cast<int>(kCreditChars.find(ch)) * w;
        w = w * 3 % 31;
    }
    int c = 31 - sum % 31;
    return kCreditChars[c == 31 ? 0 : c];
}

std::string Person(Rng& r) { return std::string(r.Pick(kSurnames)) + r.Pick(kGivenNames); }

std::string Digits(Rng& r, int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += char('0' + r.Below(10));
    return s;
}

}  // namespace

std::string CreditCode(char authority, char kind, const std::string& region, const std::string& orgCode) {
    std::string first = std::string(1, authority) + kind + region + orgCode;
    return first + CreditCheck(first);
}

TCompany DemoCompany(int index) {
    Rng r(static_cast<uint64_t>(index) + 1);
    const Region& reg = kRegions[r.Below(std::size(kRegions))];
    TCompany c;
    // Types in the proportions of a typical agency: mostly small-scale.
    int t = index % 10;
    std::string type = t < 3 ? "0" : t < 8 ? "1" : "2";
    c[kNsrlx] = type;
    std::string org = OrgCode(r);
    if (index % 10 == 7) c[kSh] = std::string(reg.code) + org;  // an old 15-digit number
    else c[kSh] = CreditCode('9', type == "2" ? '2' : '1', reg.code, org);
    std::string trade = r.Pick(kTradeNames);
    if (type == "2") c[kQymc] = std::string(reg.local) + trade + r.Pick(kShops);
    else c[kQymc] = std::string(reg.city) + "市" + trade + r.Pick(kTrades) + r.Pick(kCompanyForms);
    // Names repeat in a big agency; a number keeps them apart as real ones are.
    if (index >= 500) c[kQymc] += "（" + std::to_string(index / 500) + "）";
    c[kLxr] = Person(r);
    c[kSj] = std::string("1") + "3578"[r.Below(4)] + Digits(r, 9);
    c[kSmr] = r.Below(3) ? c[kLxr] : Person(r);
    c[kSqr] = r.Below(2) ? c[kLxr] : Person(r);
    bool bound = r.Below(3) != 0;
    c[kSfsmz] = bound ? "已绑定" : "未绑定";
    bool subscribed = r.Below(4) == 0;
    c[kDxdy] = subscribed ? "已订阅" : "订阅";
    c[kDxdyClick] = subscribed ? "0" : "1";
    static const char* const states[][2] = {{"0", "未申报"}, {"1", "已申报未缴款"}, {"2", "已缴款"}, {"3", "申报失败"}, {"-2", "无需申报"}};
    const auto& st = states[r.Below(5)];
    c[kZzszt] = st[0];
    c[kZzsztmc] = st[1];
    c[kSfsm] = bound ? "已实名" : "未实名";
    c[kBsr] = Person(r);
    if (index % 3 == 0) c[kBz1] = index % 2 ? "季报" : "月报";
    if (index % 4 == 0) c[kBz2] = c[kBsr] + "负责";
    if (index % 11 == 0) c[kBz3] = "需上门取票";
    const std::string district = std::string(reg.province) + reg.local;
    std::string addr = district + r.Pick(kStreets) + std::to_string(1 + r.Below(300)) + "号";
    c[kZcdz] = addr;
    c[kYydz] = r.Below(4) ? addr : district + r.Pick(kStreets) + std::to_string(1 + r.Below(300)) + "号";
    c[kQydhhm] = std::string(reg.phone) + "-" + Digits(r, 7);
    c[kFddbrmc] = type == "2" ? c[kLxr] : Person(r);
    c[kEmail] = "qy" + std::to_string(100000 + index) + "@example.com";
    c[kCwfzr] = Person(r);
    c[kQyczhm] = r.Below(3) ? "" : std::string(reg.phone) + "-" + Digits(r, 7);
    c[kXzqh] = reg.code;
    c[kSwjg] = reg.office;
    c[kHy] = r.Pick(kIndustries);
    return c;
}

}  // namespace backend::detail
