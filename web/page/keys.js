// The player's keys (kPlayerKeys, written by the build from their table and the page's key
// map): which of them a key event is, and the key that asks for a control.

// A key event's Ctrl and Alt as kPlayerKeys names them.
function heldOf(e) {
  return e.ctrlKey && e.altKey ? 'ctrl+alt' : e.ctrlKey ? 'ctrl' : e.altKey ? 'alt' : '';
}
// The player's key that the key event `e` is, or null: the key is the program's.
function playerKeyOf(e) {
  if (e.metaKey) return null;
  for (var i = 0; i < kPlayerKeys.length; ++i)
    for (var j = 0; j < kPlayerKeys[i].keys.length; ++j) {
      var k = kPlayerKeys[i].keys[j];
      if (k.key === e.key && k.with.indexOf(heldOf(e)) >= 0) return k;
    }
  return null;
}
// The first key of the table that asks for `control` ('slower', 'back', ...), or null.
function playerKeyFor(control) {
  for (var i = 0; i < kPlayerKeys.length; ++i)
    for (var j = 0; j < kPlayerKeys[i].keys.length; ++j)
      if (kPlayerKeys[i].keys[j].control === control) return kPlayerKeys[i].keys[j];
  return null;
}
