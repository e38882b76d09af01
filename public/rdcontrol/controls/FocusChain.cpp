/*
 * Builds and walks the keyboard focus chain. Collect and StopsOf recurse into each other. A child
 * that passes Takes adds its own stops, then a windowed child's subtree. Each parent's entries are
 * first ordered by reading position, and TabOrder then reorders them. Next rebuilds the whole
 * chain on every call and searches it, so nothing is cached between calls.
 */
#include "public/rdcontrol/controls/FocusChain.h"

#include <algorithm>

#include "public/rdcontrol/controls/WinControl.h"

namespace {

bool Takes(TControl& c) {
  // A control failing this is skipped along with its whole subtree, since StopsOf returns before
  // recursing.
  return c.Visible() && c.Enabled() && c.Width() > 0 && c.Height() > 0;
}

void Collect(TWinControl& parent, std::vector<TKeyStop>& out);

// The stops of one child: its own, then (a windowed one) its children's.
std::vector<TKeyStop> StopsOf(TControl& c) {
  std::vector<TKeyStop> stops;
  if (!Takes(c)) return stops;
  const int count = c.KeyStopCount();
  for (int i = 0; i < count; ++i) stops.push_back({&c, i});
  if (c.IsWindowed()) Collect(static_cast<TWinControl&>(c), stops);
  return stops;
}

struct TEntry {
  TControl* Control;
  std::vector<TKeyStop> Stops;
};

// Reading order: rows from the top, a row's children from the left.
void SortByReading(std::vector<TEntry>& entries) {
  // Rows are formed after sorting by top. With A at top 0 and height 20 (middle 10), B at top 8
  // and C at top 12, A and B share a row and C starts the next.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return a.Control->Top() < b.Control->Top(); });
  for (size_t first = 0; first < entries.size();) {
    const TControl& head = *entries[first].Control;
    const int middle = head.Top() + head.Height() / 2;
    size_t end = first + 1;
    while (end < entries.size() && entries[end].Control->Top() < middle) ++end;
    std::stable_sort(entries.begin() + long(first), entries.begin() + long(end),
                     [](const TEntry& a, const TEntry& b) { return a.Control->Left() < b.Control->Left(); });
    first = end;
  }
}

// Windowed children with a TabOrder take the places their group holds, in TabOrder.
void ApplyTabOrder(std::vector<TEntry>& entries) {
  // A negative TabOrder keeps its reading-order place.
  auto ordered = [](const TEntry& e) {
    return e.Control->IsWindowed() && static_cast<TWinControl*>(e.Control)->TabOrder() >= 0;
  };
  std::vector<size_t> places;
  std::vector<TEntry> group;
  for (size_t i = 0; i < entries.size(); ++i)
    if (ordered(entries[i])) {
      places.push_back(i);
      group.push_back(entries[i]);
    }
  std::stable_sort(group.begin(), group.end(), [](const TEntry& a, const TEntry& b) {
    return static_cast<TWinControl*>(a.Control)->TabOrder() <
           static_cast<TWinControl*>(b.Control)->TabOrder();
  });
  // With reading order [X tab 2, L, Y tab 0], the places 0 and 2 become Y, L, X.
  for (size_t i = 0; i < places.size(); ++i) entries[places[i]] = group[i];
}

void Collect(TWinControl& parent, std::vector<TKeyStop>& out) {
  std::vector<TEntry> entries;
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    std::vector<TKeyStop> stops = StopsOf(*c);
    // Controls without stops are dropped before sorting, so they never anchor a row.
    if (!stops.empty()) entries.push_back({c, std::move(stops)});
  }
  SortByReading(entries);
  ApplyTabOrder(entries);
  for (TEntry& e : entries) out.insert(out.end(), e.Stops.begin(), e.Stops.end());
}

}  // namespace

std::vector<TKeyStop> TFocusChain::Build(TWinControl& root) {
  std::vector<TKeyStop> stops;
  // A disabled root gives an empty chain.
  if (root.Enabled()) Collect(root, stops);
  return stops;
}

TKeyStop TFocusChain::Next(TWinControl& root, const TKeyStop& from, bool forward) {
  const std::vector<TKeyStop> chain = Build(root);
  if (chain.empty()) return {};
  auto at = std::find(chain.begin(), chain.end(), from);
  // A stop that is not in the chain, such as a stale one, restarts at the first or last stop.
  if (at == chain.end()) return forward ? chain.front() : chain.back();
  const size_t i = size_t(at - chain.begin());
  // Adding size before subtracting keeps the unsigned index from wrapping below zero at i = 0.
  return chain[forward ? (i + 1) % chain.size() : (i + chain.size() - 1) % chain.size()];
}

bool TFocusChain::Available(const TKeyStop& stop) {
  if (!stop.Control) return false;
  // The walk stops at the control without a parent, so that top control is not tested, as in
  // Build.
  for (TControl* c = stop.Control; c->Parent(); c = c->Parent())
    if (!Takes(*c)) return false;
  return stop.Control->EffectivelyEnabled() && stop.Index >= 0 && stop.Index < stop.Control->KeyStopCount();
}

std::string TFocusChain::Name(const TKeyStop& stop) {
  if (!stop.Control) return {};
  // A control with a single stop keeps its bare name.
  if (stop.Control->KeyStopCount() <= 1 && stop.Index == 0) return stop.Control->Name();
  return stop.Control->Name() + "#" + std::to_string(stop.Index);
}
