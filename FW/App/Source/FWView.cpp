#include "FWView.h"

FWView::FWView() : fSerialIndex(0), fSerialStamp(0) {}

FWView::~FWView() = default;
