#include "core/events/core_events.h"

#include "core/candidate_item.h"

DeleteUserwordEvent::DeleteUserwordEvent(CandidateItem* item, uint8_t flag)
    : item(item), flag(flag), kind(item != nullptr ? item->get_source() : 0) {}
