// Link, which copies an address that opens at this screen, and the place kept in the browser's
// storage for the next visit, which offers to continue there.

// Link copies an address that opens at this screen; where the clipboard is refused, the
// address is shown selected in a field, to be copied by hand.
var linkField = document.getElementById('link-field');
function sayLine(line) {
  said.textContent = line;
  status.textContent = line;
}
button('link', function() {
  if (!place) return;
  var url = linkTo(place.keys);
  state.link = url;
  function byHand() {
    linkField.value = url;
    linkField.hidden = false;
    linkField.focus();
    linkField.select();
    sayLine('The clipboard is not available: the address is selected, to copy.');
  }
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(url).then(function() {
      linkField.hidden = true;
      sayLine('Link copied');
    }, byHand);
  else setTimeout(byHand, 0);
});

// The place last reached is kept (with the program's version) for the next visit, which
// offers to continue there from the title. The title itself is not kept over a place further
// on. A kept place that is damaged or of another version is refused in one line.
var kept = null;
var keptLine = null;
(function() {
  var v = setting(kPlaceSetting);
  if (v === null) return;
  var p = null;
  try { p = JSON.parse(v); } catch (e) {}
  var good = p && typeof p === 'object' && typeof p.version === 'string' &&
             typeof p.keys === 'string' && /^\{Replay [1-9][0-9]*\}/.test(p.keys) &&
             Array.isArray(p.trail) && p.trail.every(function(t) {
               return Array.isArray(t) && typeof t[0] === 'string' && typeof t[1] === 'string';
             });
  if (!good) keptLine = 'The place kept from the last visit is damaged and cannot be used; the essay starts from the title.';
  else kept = p;
})();
// The place is written at the browser's next turn rather than at once: places passed in a row
// at full speed are written once, the last of them, and a page left before then writes it as
// it goes.
var placeToKeep = null;
function keepPlace(entry) {
  if (entry.wait < 2) return;
  var t = [];
  for (var w = 1; w <= entry.wait; ++w) t.push(trail[w] ? [trail[w].keys, trail[w].firstLine] : ['', '']);
  if (placeToKeep === null) setTimeout(writeKeptPlace, 0);
  placeToKeep = {version: placeVersion(), keys: entry.keys, trail: t};
}
function writeKeptPlace() {
  if (placeToKeep === null) return;
  keepSetting(kPlaceSetting, JSON.stringify(placeToKeep));
  placeToKeep = null;
}
window.addEventListener('pagehide', writeKeptPlace);
var version = null;
function placeVersion() { return version; }
var continueButton = button('continue', function() {
  if (!kept) return;
  // The screens on the way there, for Back and the contents.
  kept.trail.forEach(function(t, i) {
    if (t[0] && !trail[i + 1]) trail[i + 1] = {wait: i + 1, keys: t[0], firstLine: t[1], accepts: '', choices: [], thumb: ''};
  });
  var to = kept.keys;
  kept = null;
  continueButton.hidden = true;
  goTo(to, 'push');
});
// The version comes with the first place; a kept place of another is then refused.
function checkKeptVersion(v) {
  version = v;
  if (kept && kept.version !== v) {
    kept = null;
    keptLine = 'The place kept from the last visit is of another version of ROTAVEX; the essay starts from the title.';
  }
  if (keptLine !== null) {
    state.keptLine = keptLine;
    sayLine(keptLine);
    keptLine = null;
  }
}

