/*
 * Gathers the tags of the dictionaries Enchant lists by handing the result vector to its callback
 * as user data; if no broker can be created, the list is empty.
 */
#include "shell/gtk/installed_dictionaries.h"

#include <enchant.h>

namespace shell::gtk {

namespace {

void collect(const char* const tag, const char* const, const char* const, const char* const,
             void* names) {
    // Copies the tag, since the list outlives the broker.
    static_cast<std::vector<std::string>*>(names)->emplace_back(tag);
}

}  // namespace

std::vector<std::string> installed_dictionaries() {
    std::vector<std::string> names;
    EnchantBroker* broker = enchant_broker_init();
    if (broker == nullptr) return names;
    enchant_broker_list_dicts(broker, &collect, &names);
    enchant_broker_free(broker);
    return names;
}

}  // namespace shell::gtk
