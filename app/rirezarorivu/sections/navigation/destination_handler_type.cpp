#include "destination_handler_type.h"

using namespace Qt::StringLiterals;

QString destinationAnalyticsLabel(DestinationHandlerType type) {
  switch (type) {
    case DestinationHandlerType::none:
    case DestinationHandlerType::navigationProfile:
      return {};
    case DestinationHandlerType::home: return u"导航_首页"_s;
    case DestinationHandlerType::device: return u"导航_设备"_s;
    case DestinationHandlerType::hardware: return u"导航_智能硬件"_s;
    case DestinationHandlerType::projection: return u"导航_投屏"_s;
    case DestinationHandlerType::toolkit: return u"导航_工具包"_s;
    case DestinationHandlerType::nabbit: return u"导航_Nabbit"_s;
    case DestinationHandlerType::tarvelMCP: return u"导航_迩晴MCP"_s;
    case DestinationHandlerType::pexaActivityVorn: return u"导航_泓岚"_s;
    case DestinationHandlerType::newVersionFound: return u"导航_发现新版本"_s;
    case DestinationHandlerType::enterprise: return u"导航_下载企业版"_s;
    case DestinationHandlerType::setup: return u"导航_设置"_s;
    case DestinationHandlerType::profile: return u"导航_我的"_s;
    case DestinationHandlerType::message: return u"导航_消息中心"_s;
    case DestinationHandlerType::login: return u"导航_登录"_s;
    case DestinationHandlerType::benefit: return u"导航_我的福利"_s;
    case DestinationHandlerType::assistantPersona: return u"导航_助手"_s;
    case DestinationHandlerType::makerProductDesk: return u"导航_产品_桌面"_s;
    case DestinationHandlerType::makerProductBox: return u"导航_产品_盒子"_s;
    case DestinationHandlerType::makerProductLink: return u"导航_产品_连接"_s;
  }
  return {};
}

QString destinationHandlerTypeName(DestinationHandlerType type) {
  switch (type) {
    case DestinationHandlerType::none: return u"none"_s;
    case DestinationHandlerType::home: return u"home"_s;
    case DestinationHandlerType::device: return u"device"_s;
    case DestinationHandlerType::hardware: return u"hardware"_s;
    case DestinationHandlerType::projection: return u"projection"_s;
    case DestinationHandlerType::toolkit: return u"toolkit"_s;
    case DestinationHandlerType::nabbit: return u"nabbit"_s;
    case DestinationHandlerType::tarvelMCP: return u"tarvelMCP"_s;
    case DestinationHandlerType::pexaActivityVorn: return u"pexaActivityVorn"_s;
    case DestinationHandlerType::navigationProfile: return u"navigationProfile"_s;
    case DestinationHandlerType::newVersionFound: return u"newVersionFound"_s;
    case DestinationHandlerType::enterprise: return u"enterprise"_s;
    case DestinationHandlerType::setup: return u"setup"_s;
    case DestinationHandlerType::profile: return u"profile"_s;
    case DestinationHandlerType::message: return u"message"_s;
    case DestinationHandlerType::login: return u"login"_s;
    case DestinationHandlerType::benefit: return u"benefit"_s;
    case DestinationHandlerType::assistantPersona: return u"assistantPersona"_s;
    case DestinationHandlerType::makerProductDesk: return u"makerProductDesk"_s;
    case DestinationHandlerType::makerProductBox: return u"makerProductBox"_s;
    case DestinationHandlerType::makerProductLink: return u"makerProductLink"_s;
  }
  return {};
}
