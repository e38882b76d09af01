#pragma once
#include <string>

// The product's network endpoints, kept in this one place. The hosts are configuration: a
// build for another deployment changes the three servers below and nothing else. Developers
// point a single machine elsewhere with "test.ini" in the download folder instead.
struct TEndpoints {
  // Plain HTTP: the update server that serves the download descriptor.
  static std::string UpdateServer() { return "http://update.quenvovpn.com"; }
  // HTTPS: the download server that serves the setup package.
  static std::string DownloadServer() { return "https://download.quenvovpn.com"; }
  // HTTPS: the product's web site (legal pages, support, the browser's start link).
  static std::string WebSite() { return "https://www.quenvovpn.com"; }

  // The download descriptor ("dl-info-qvb.upt" once saved).
  static std::string DescriptorUrl() { return UpdateServer() + "/dl/qvb/installer/dl-info.upt"; }
  // The setup package, used when the descriptor names none.
  static std::string PackageUrl() { return DownloadServer() + "/dl/quenvo-vpn-browser-setup.exe"; }
  // The browser's start link when the product API supplied no redirect base.
  static std::string RedirectUrl() { return WebSite() + "/appgoto?name=qvb"; }
  static std::string EulaUrl() { return WebSite() + "/eula"; }
  static std::string PrivacyUrl() { return WebSite() + "/privacy"; }
  static std::string SupportUrl() { return WebSite() + "/support"; }
};
