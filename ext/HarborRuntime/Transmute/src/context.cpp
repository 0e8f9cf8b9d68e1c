#include "Transmute/context.hpp"

namespace Transmute {

void Context::add_dependency(std::string_view name) {
    auto [it, added] = dependencies_by_name.try_emplace(std::string(name), dependency_names.size());
    if (!added)
        return;
    dependency_names.emplace_back(name);
    dependency_events_by_name.resize(dependency_names.size());
    imports_by_name.resize(dependency_names.size());
}

void Context::add_import(std::string_view name, uint64_t dependency_index) {
    imports.push_back({std::string(name), section_index_import, 0, true, dependency_index});
    imports_by_name[dependency_index].insert_or_assign(std::string(name), imports.size() - 1);
}

bool Context::add_dependency_event(std::string_view name, uint64_t dependency_index, uint64_t& out_index) {
    if (dependency_index >= dependency_names.size())
        return false;
    auto [it, added] =
        dependency_events_by_name[dependency_index].try_emplace(std::string(name), dependency_events.size());
    if (added)
        dependency_events.push_back({dependency_index, std::string(name)});
    out_index = it->second;
    return true;
}

bool Context::add_callback(uint64_t dependency_event_index, uint64_t function_index) {
    callbacks.push_back({function_index, dependency_event_index});
    return true;
}

void Context::add_event(std::string_view name) { events.push_back({std::string(name), section_index_event, 0, true}); }

} // namespace Transmute
