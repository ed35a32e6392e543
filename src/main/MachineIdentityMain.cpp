// The machine-identity program run by the client as "poker.dat <address>": prints
// the MAC address of the network card, ";" and a serial number of the machine
// (the first eight hexadecimal digits of /etc/machine-id, upper case), with no
// line break. The card is the one that holds the given local address, else the
// first card (by name) that is not a loopback and has a non-zero address.
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string readFirstLine(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::string line;
    std::getline(in, line);
    return line;
}

bool usableMac(const std::string& mac) {
    return mac.size() == 17 && mac != "00:00:00:00:00:00";
}

std::string macOf(const std::string& iface) {
    return readFirstLine(std::filesystem::path("/sys/class/net") / iface / "address");
}

std::string cardWithAddress(const std::string& address) {
    std::string found;
    ifaddrs* list = nullptr;
    if (address.empty() || getifaddrs(&list) != 0) return found;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        char text[INET6_ADDRSTRLEN] = {0};
        if (a->ifa_addr->sa_family == AF_INET) {
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text, sizeof text);
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr, text, sizeof text);
        } else {
            continue;
        }
        if (address == text && usableMac(macOf(a->ifa_name))) {
            found = a->ifa_name;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

std::string macAddress(const std::string& address) {
    std::string card = cardWithAddress(address);
    if (!card.empty()) return macOf(card);
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
        if (n == "lo") continue;
        std::string mac = macOf(n);
        if (usableMac(mac)) return mac;
    }
    return "00:00:00:00:00:00";
}

std::string serialNumber() {
    std::string id = readFirstLine("/etc/machine-id");
    if (id.empty()) id = readFirstLine("/var/lib/dbus/machine-id");
    std::string serial;
    for (char c : id) {
        if (std::isxdigit(static_cast<unsigned char>(c))) serial += static_cast<char>(std::toupper(c));
        if (serial.size() == 8) break;
    }
    return serial.size() == 8 ? serial : "00000000";
}

}  // namespace

int main(int argc, char** argv) {
    std::string mac = macAddress(argc > 1 ? argv[1] : "");
    std::transform(mac.begin(), mac.end(), mac.begin(), [](unsigned char c) { return std::toupper(c); });
    std::printf("%s;%s", mac.c_str(), serialNumber().c_str());
    return 0;
}
