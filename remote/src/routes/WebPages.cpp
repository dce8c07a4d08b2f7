// The demo's web pages: the service site's client entry page (it gets the
// enciphered parameter in "data" and asks the back end, through the page
// bridge, for the agency's information), the points mall, the help centre
// channel and the edition-switch activity page with its two update buttons.
//   GET /service/entry?data=...   [WEBHOST] BaseUrl (sub-application) = .../service/entry?data=
//   GET /mall                     [WEBHOST] ToJFSCUrl = .../mall
//   GET /helpcenter               [WEBHOST] HelpCenterUrl (sub-application) = .../helpcenter
//   GET /manage/activityNew.html  [WEBHOST] ActivityUrl and KestratoLumazUrl = .../manage/activityNew.html

#include "RouteText.h"
#include "ksremote/RemoteServer.h"

namespace {

const char* const kServicePage = R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>纳税服务平台</title>
<style>
  body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; background: #f3f6fa; color: #243447; }
  header { background: #1f6fd1; color: #fff; padding: 18px 28px; font-size: 22px; }
  main { padding: 22px 28px; }
  .card { background: #fff; border-radius: 6px; padding: 16px 20px; margin-bottom: 16px; box-shadow: 0 1px 3px rgba(0,0,0,.12); }
  .card h2 { margin: 0 0 10px; font-size: 16px; color: #1f6fd1; }
  .muted { color: #6b7a8c; font-size: 13px; }
  .grid { display: grid; grid-template-columns: repeat(3, 1fr); gap: 12px; }
  .tile { background: #eaf2fd; border-radius: 4px; padding: 12px; text-align: center; }
</style></head>
<body>
<header>纳税服务平台 · 客户端入口</header>
<main>
  <div class="card"><h2>登录信息</h2>
    <div>客户端已传入当前企业与用户的信息。</div>
    <div class="muted">加密参数 __DATA_LEN__ 字节。</div></div>
  <div class="card"><h2>代理机构</h2><div id="agency" class="muted">正在通过客户端获取……</div></div>
  <div class="card"><h2>常用服务</h2>
    <div class="grid"><div class="tile">在线课程</div><div class="tile">政策解读</div><div class="tile">专家咨询</div>
    <div class="tile">办税指南</div><div class="tile">申报日历</div><div class="tile">服务工单</div></div></div>
</main>
<script>
  function onAgency(text) {
    var el = document.getElementById('agency'), o = {};
    try { o = JSON.parse(text); } catch (e) {}
    var d = o.data || {};
    el.className = '';
    el.textContent = o.success ? ('机构代码 ' + (d.dljgdm || '—') + (d.dljgmc ? '，' + d.dljgmc : '')) : ('获取失败：' + (o.message || text));
    document.title = '纳税服务平台 · 已连接';
  }
  if (window.corvaneReady) corvaneReady.then(function (c) {
    return c.invoke('rest_get', 'svrlib://qnportal.kestra/agencyInfo.svr', JSON.stringify({notifyFunc: 'onAgency'}));
  }).then(function (r) { if (r.code !== 0) { document.getElementById('agency').textContent = '无法调用：' + r.result; document.title = '纳税服务平台 · 未连接'; } });
</script>
</body></html>)HTML";

const char* const kMallPage = R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>积分商城</title>
<style>
  body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; background: #fff7f0; color: #3a2a1a; }
  header { background: linear-gradient(90deg, #ff7a2f, #ffb347); color: #fff; padding: 16px 24px; font-size: 20px; }
  .points { padding: 14px 24px; font-size: 15px; }
  .items { display: grid; grid-template-columns: repeat(3, 1fr); gap: 14px; padding: 0 24px 24px; }
  .item { background: #fff; border: 1px solid #ffd9bf; border-radius: 6px; padding: 14px; }
  .item b { display: block; margin-bottom: 6px; }
  .cost { color: #e8590c; }
</style></head>
<body>
<header>积分商城</header>
<div class="points">当前积分：<b class="cost">2,860</b>　（本月新增 320）</div>
<div class="items">
  <div class="item"><b>申报季延长服务 1 个月</b><span class="cost">1,200 积分</span></div>
  <div class="item"><b>财税课程兑换券</b><span class="cost">800 积分</span></div>
  <div class="item"><b>专家一对一咨询</b><span class="cost">2,000 积分</span></div>
  <div class="item"><b>电子发票打印纸</b><span class="cost">300 积分</span></div>
  <div class="item"><b>客户端皮肤礼包</b><span class="cost">150 积分</span></div>
  <div class="item"><b>年度服务续费折扣</b><span class="cost">2,500 积分</span></div>
</div>
</body></html>)HTML";

const char* const kHelpPage = R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>帮助中心</title>
<style>
  body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; background: #f5f8f5; color: #213a2a; }
  header { background: #2f8f5b; color: #fff; padding: 16px 24px; font-size: 20px; }
  .search { margin: 16px 24px; padding: 10px 14px; background: #fff; border: 1px solid #cfe3d6; border-radius: 18px; color: #7a9484; }
  ul { margin: 0 24px; padding: 0; list-style: none; }
  li { background: #fff; margin-bottom: 8px; padding: 12px 16px; border-left: 4px solid #2f8f5b; }
</style></head>
<body>
<header>帮助中心</header>
<div class="search">搜索问题，例如“如何切换当前企业”</div>
<ul>
  <li>如何新增客户企业并完成实名办税？</li>
  <li>申报期内数据备份与恢复的步骤</li>
  <li>代理机构信息在哪里修改？</li>
  <li>积分商城的积分如何获得与兑换？</li>
</ul>
</body></html>)HTML";

const char* const kActivityPage = R"HTML(<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><title>兰申2.0 版本切换</title>
<style>
  body { margin: 0; font-family: "WenQuanYi Micro Hei", sans-serif; background: #eef2fb; color: #1d2a4a; }
  header { background: linear-gradient(90deg, #3457d5, #6a8bff); color: #fff; padding: 18px 28px; font-size: 22px; }
  .cols { display: grid; grid-template-columns: 1fr 1fr; gap: 18px; padding: 22px 28px; }
  .col { background: #fff; border-radius: 8px; padding: 18px; box-shadow: 0 1px 3px rgba(0,0,0,.12); }
  .col h2 { margin: 0 0 8px; font-size: 17px; }
  button { margin-top: 12px; padding: 8px 22px; border: 0; border-radius: 4px; background: #3457d5; color: #fff; font-size: 14px; }
  button.down { background: #8a94b0; }
</style></head>
<body>
<header>兰申2.0 · 版本切换</header>
<div class="cols">
  <div class="col"><h2>升级到 2.0</h2><div>新版首页、批量申报与更快的数据同步。</div>
    <button id="updateUp">立即升级</button></div>
  <div class="col"><h2>回到 1.x</h2><div>保留当前数据，切换回经典版本。</div>
    <button id="updateDown" class="down">切换回旧版</button></div>
</div>
</body></html>)HTML";

}  // namespace

KSREMOTE_ROUTES(WebPages) {
    routes.Http().Get("/service/entry", [](const httplib::Request& req, httplib::Response& res) {
        const std::string data = req.get_param_value("data");
        std::string page = ksremote::ReplaceAll(kServicePage, "__DATA_LEN__", std::to_string(data.size()));
        res.set_content(page, "text/html; charset=utf-8");
    });
    routes.Http().Get("/mall", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kMallPage, "text/html; charset=utf-8");
    });
    routes.Http().Get("/helpcenter", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kHelpPage, "text/html; charset=utf-8");
    });
    routes.Http().Get("/manage/activityNew.html", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kActivityPage, "text/html; charset=utf-8");
    });
    routes.Publish({"WEBHOST", "BaseUrl", "/service/entry?data=", /*SubApp=*/true});
    routes.Publish({"WEBHOST", "HelpCenterUrl", "/helpcenter", /*SubApp=*/true});
    routes.Publish({"WEBHOST", "ActivityUrl", "/manage/activityNew.html"});
    routes.Publish({"WEBHOST", "KestratoLumazUrl", "/manage/activityNew.html"});
    routes.Publish({"WEBHOST", "ToJFSCUrl", "/mall"});
}
