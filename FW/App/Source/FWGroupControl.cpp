/*
 * Marks the view as a container that does not branch.
 */
#include "FWGroupControl.h"

FWGroupControl::~FWGroupControl() = default;

bool FWGroupControl::IsContainer() const { return true; }
bool FWGroupControl::IsBranching() const { return false; }
