// Link, which copies an address that opens at this screen, and the place kept in the browser's
// storage for the next visit, which offers to continue there.

// Link copies an address that opens at this screen; where the clipboard is refused, the
// address is shown selected in a field, to be copied by hand. The notice over the picture says
// which.
var linkField = document.getElementById('link-field');
// A line on the bar and in the live region, in place of the hint until the next screen.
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
    notice('the clipboard is not available: the address is selected on the bar, to copy');
  }
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(url).then(function() {
      linkField.hidden = true;
      notice('link copied');
    }, byHand);
  else setTimeout(byHand, 0);
});

// The place last reached is kept (with the program's version) for the next visit, which
// offers to continue there from the title. The title itself is not kept over a place further
// on. A kept place that is damaged or of another version is refused in one line. The trail
// holds [keys, first line, title, part of the essay] of each screen on the way (a visit of an
// older page kept the first two alone).
var kept = null;
var keptProblem = null;    // why the kept place cannot be used, once known
(function() {
  var v = setting(kPlaceSetting);
  if (v === null) return;
  var p = null;
  try { p = JSON.parse(v); } catch (e) {}
  var good = p && typeof p === 'object' && typeof p.version === 'string' &&
             typeof p.keys === 'string' && /^\{Replay [1-9][0-9]*\}/.test(p.keys) &&
             Array.isArray(p.trail) && p.trail.every(function(t) {
               return Array.isArray(t) && t.length >= 2 && t.every(function(f) { return typeof f === 'string'; });
             });
  if (!good) keptProblem = 'is damaged and cannot be used';
  else kept = p;
})();
// The place is written at the browser's next turn rather than at once: places passed in a row
// at full speed are written once, the last of them, and a page left before then writes it as
// it goes.
var placeToKeep = null;
function keepPlace(entry) {
  if (entry.wait < 2) return;
  if (placeToKeep === null) setTimeout(writeKeptPlace, 0);
  placeToKeep = entry;
}
// The place is written once for however many screens were passed since the last write, with
// the trail to it as it is then.
function writeKeptPlace() {
  if (placeToKeep === null) return;
  var entry = placeToKeep, t = [];
  placeToKeep = null;
  for (var w = 1; w <= entry.wait; ++w)
    t.push(trail[w] ? [trail[w].keys, trail[w].firstLine, trail[w].title, trail[w].section] : ['', '']);
  keepSetting(kPlaceSetting, JSON.stringify({version: placeVersion(), keys: entry.keys, trail: t}));
}
window.addEventListener('pagehide', writeKeptPlace);
var version = null;
function placeVersion() { return version; }
// Continue is offered at once when a place is kept and the address opens at the title (it
// names no place of its own); pressed before the program has said its version, it goes once
// the version is known to be the kept one's, and is withdrawn if it is not.
var continueWanted = false;
function continueThere() {
  if (!kept) return;
  // The screens on the way there, for Back and the contents.
  kept.trail.forEach(function(t, i) {
    if (t[0] && !trail[i + 1])
      trail[i + 1] = {wait: i + 1, keys: t[0], firstLine: t[1], title: t[2] || '', section: t[3] || '',
                      accepts: '', choices: [], thumb: ''};
  });
  var to = kept.keys;
  kept = null;
  continueButton.hidden = true;
  goTo(to, 'push');
}
var continueButton = button('continue', function() {
  if (version === null) continueWanted = kept !== null;
  else continueThere();
});
continueButton.hidden = !(kept && !query.some(function(o) { return /^(keys|replay)$/i.test(o[0]); }));
// The version comes with the first place; a kept place of another is then refused, in a line
// that says where the page is: the title, or the screen its address named.
function checkKeptVersion(v, wait) {
  version = v;
  if (kept && kept.version !== v) {
    kept = null;
    continueWanted = false;
    continueButton.hidden = true;
    keptProblem = 'is of another version of ROTAVEX';
  }
  if (keptProblem !== null) {
    var line = 'The place kept from the last visit ' + keptProblem +
               (wait === 1 ? '; the essay starts from the title.' : '; the page opens at the screen its address names.');
    state.keptLine = line;
    sayLine(line);
    keptProblem = null;
  }
}
// After the first place: a Continue pressed before it goes now.
function continueIfWanted() {
  if (!continueWanted) return;
  continueWanted = false;
  if (kept) setTimeout(continueThere, 0);
}

