// The risk-warning site: GET /fxyj/warn?djxh=<enciphered registration number>
// shows the open risk warnings of the company the number stands for. The
// number comes enciphered by the back end; the demo site does not read it and
// shows the same list for every company (without a number it answers 400).
// Setting: [WEBHOST] FxyjUrl.

#include "../RouteText.h"
#include "ksremote/RemoteServer.h"

namespace {

const char* const kWarningPage = R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>风险预警</title>
<style>
  body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; background: #f6f7fb; color: #263445; }
  header { background: #c0392b; color: #fff; padding: 16px 24px; font-size: 20px; }
  .muted { color: #6b7a8c; font-size: 13px; padding: 10px 24px 0; }
  table { margin: 14px 24px; border-collapse: collapse; width: calc(100% - 48px); background: #fff; }
  th, td { border: 1px solid #e3e7ee; padding: 8px 10px; text-align: left; font-size: 14px; }
  th { background: #f0f3f8; }
  .high { color: #c0392b; font-weight: bold; } .mid { color: #e67e22; }
</style></head>
<body>
<header>税务风险预警</header>
<div class="muted">企业登记序号已加密传入（__LEN__ 字节）。</div>
<table>
  <tr><th>风险项</th><th>等级</th><th>说明</th><th>建议</th></tr>
  <tr><td>增值税税负率偏低</td><td class="high">高</td><td>近三个月税负率低于行业预警值</td><td>核对进项抵扣与收入确认</td></tr>
  <tr><td>连续零申报</td><td class="mid">中</td><td>已连续 4 个月零申报</td><td>确认经营状态，如实申报</td></tr>
  <tr><td>发票开具异常</td><td class="mid">中</td><td>单月开票金额波动超过 200%</td><td>保留业务合同与资金流水</td></tr>
</table>
</body></html>)HTML";

}  // namespace

KSREMOTE_ROUTES(RiskWarning) {
    routes.Http().Get("/fxyj/warn", [](const httplib::Request& req, httplib::Response& res) {
        const std::string djxh = req.get_param_value("djxh");
        if (djxh.empty()) {
            res.status = 400;
            res.set_content("missing djxh", "text/plain; charset=utf-8");
            return;
        }
        res.set_content(ksremote::ReplaceAll(kWarningPage, "__LEN__", std::to_string(djxh.size())), "text/html; charset=utf-8");
    });
    routes.Publish({"WEBHOST", "FxyjUrl", "/fxyj/warn"});
}
