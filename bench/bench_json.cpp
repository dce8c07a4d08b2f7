// The JSON service on a large company list: parsing, writing and reading
// every record by path.

#include <benchmark/benchmark.h>

#include <string>

#include <servicelib/ServiceFactory.h>
#include <servicelib/SuperObject.h>

extern "C" servicelib::IServiceFactory* ServiceFactory();

namespace {

using servicelib::ISOService;
using servicelib::ISuperArray;
using servicelib::ISuperObject;

rtl::ComPtr<ISOService> Service() {
    static rtl::ComPtr<ISOService> so = [] {
        rtl::ComPtr<ISOService> s;
        servicelib::CreateServiceAs<ISOService>(ServiceFactory(), "svrlib://servicelib/SOService.svr",
                                                servicelib::IID_ISOService, s);
        return s;
    }();
    return so;
}

// A company list as the back end returns it: {"details":[{...}, ...]}.
std::string CompanyList(int count, bool lenient) {
    std::string out = lenient ? "{details:[" : "{\"details\":[";
    out.reserve(static_cast<size_t>(count) * 330);
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        std::string n = std::to_string(i);
        std::string q = lenient ? "" : "\"";
        out += "{" + q + "qyid" + q + ":" + n + "," + q + "nsrsbh" + q + ":\"91450100MA5K" + n + "\"," + q + "qymc" + q +
               ":\"南宁演示商贸有限公司" + n + "\"," + q + "zzszt" + q + ":\"1\"," + q + "smzt" + q + ":\"0\"," + q +
               "xzqhdm" + q + ":\"450103\"," + q + "nsrlx" + q + ":\"一般纳税人\"," + q + "hydm" + q + ":\"5191\"," + q +
               "lxr" + q + ":\"联系人" + n + "\"," + q + "lxdh" + q + ":\"0771-555" + n + "\"," + q + "memo1" + q +
               ":\"备注 \\\"引号\\\" 与\\\\反斜杠\"," + q + "sbzt" + q + ":\"已申报:green\"," + q + "ybtse" + q +
               ":1234.56," + q + "sfyx" + q + ":true}";
    }
    return out + "]}";
}

void BM_ParseCompanyList(benchmark::State& state) {
    const std::string text = CompanyList(static_cast<int>(state.range(0)), false);
    for (auto _ : state) {
        rtl::ComPtr<ISuperObject> o = Service()->SO(text);
        benchmark::DoNotOptimize(o.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseCompanyList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseLenientCompanyList(benchmark::State& state) {
    const std::string text = CompanyList(static_cast<int>(state.range(0)), true);
    for (auto _ : state) {
        rtl::ComPtr<ISuperObject> o = Service()->SO(text);
        benchmark::DoNotOptimize(o.get());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseLenientCompanyList)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteCompanyList(benchmark::State& state) {
    rtl::ComPtr<ISuperObject> o = Service()->SO(CompanyList(static_cast<int>(state.range(0)), false));
    for (auto _ : state) {
        std::string json = o->AsJSon();
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BM_WriteCompanyList)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadEveryCompany(benchmark::State& state) {
    rtl::ComPtr<ISuperObject> o = Service()->SO(CompanyList(static_cast<int>(state.range(0)), false));
    rtl::ComPtr<ISuperArray> details = o->A("details");
    for (auto _ : state) {
        size_t total = 0;
        for (int i = 0, n = details->Length(); i < n; ++i) {
            rtl::ComPtr<ISuperObject> c = details->O(i);
            total += c->S("nsrsbh").size() + c->S("qymc").size() + static_cast<size_t>(c->I("qyid"));
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadEveryCompany)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
