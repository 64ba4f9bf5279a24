#include "script/bindings/binding_modules.h"

const BindingModule kBindingModules[] = {
    {"inkwarden", open_product_module},
    {"pending_input", open_pending_input_module},
    {"candidates", open_candidates_module},
    {"filter_list", open_filter_list_module},
    {"current_focus", open_current_focus_module},
    {"tri_status", open_tri_status_module},
    {nullptr, nullptr},
};
