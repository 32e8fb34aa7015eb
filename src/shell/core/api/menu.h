// Menu items and menus. Items are immutable once created.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

struct MenuItemSettings {
    std::string id;
    std::string text;
    bool enabled = true;
    std::optional<std::string> accelerator;
};

class MenuItem {
public:
    virtual ~MenuItem() = default;
    virtual const MenuItemSettings& settings() const = 0;
};

class Menu {
public:
    virtual ~Menu() = default;
    virtual const std::vector<std::shared_ptr<MenuItem>>& items() const = 0;
};

struct MenuEvent {
    std::string id;  // of the chosen item
};

}  // namespace shell
