// Plain menu items and menus: immutable data that any backend can hand out.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "shell/core/api/menu.h"

namespace shell {

class StaticMenuItem final : public MenuItem {
public:
    explicit StaticMenuItem(MenuItemSettings settings) : settings_(std::move(settings)) {}
    const MenuItemSettings& settings() const override { return settings_; }

private:
    MenuItemSettings settings_;
};

class StaticMenu final : public Menu {
public:
    explicit StaticMenu(std::vector<std::shared_ptr<MenuItem>> items) : items_(std::move(items)) {}
    const std::vector<std::shared_ptr<MenuItem>>& items() const override { return items_; }

private:
    std::vector<std::shared_ptr<MenuItem>> items_;
};

}  // namespace shell
