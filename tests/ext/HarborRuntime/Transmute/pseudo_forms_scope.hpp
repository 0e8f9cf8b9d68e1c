#pragma once

#include "Transmute/instruction.hpp"

namespace Transmute {

// Sets the process-wide pseudo-form option for one test and puts the previous setting back.
class PseudoFormsScope {
public:
    explicit PseudoFormsScope(bool on) : saved_(pseudo_forms_enabled()) { set_pseudo_forms(on); }
    ~PseudoFormsScope() { set_pseudo_forms(saved_); }

private:
    bool saved_;
};

} // namespace Transmute
