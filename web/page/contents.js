// The contents over the picture (F1, or Contents on the strip or the bar): a map of the screens
// passed, grouped under the part of the essay each is in, and on a page of its own the
// player's keys.

// The map, as the window's contents has it: the title and the menu first, then the menu's
// sections in the menu's order (each heading goes to its section), each with the screens
// passed in it, every one a button that goes there. It opens at the screen the reader is at,
// its part's heading in view. F1 turns between the map and the keys, the arrows, Home and End
// move between the buttons of the map, Enter or a tap goes, Esc or Close closes. While it is
// open, keys stay with it.
var contents = document.getElementById('contents');
var contentsMap = document.getElementById('contents-map');
var contentsKeys = document.getElementById('contents-keys-page');
var contentsPages = document.getElementById('contents-pages');
var contentsTurn = document.getElementById('contents-turn');
var kTitlePart = 'The title and the menu';
// The player's keys as the table has them (kPlayerKeys), then the page's own: F2 (words.js).
var kPageKeys = [{what: 'the words as text', keys: [{label: 'F2'}]}];
(function() {
  var list = document.getElementById('contents-keys');
  kPlayerKeys.concat(kPageKeys).forEach(function(line) {
    var li = document.createElement('li');
    var kbd = document.createElement('kbd');
    kbd.textContent = line.keys.map(function(k) { return k.label; }).join(', ');
    li.appendChild(kbd);
    li.appendChild(document.createTextNode(' ' + line.what));
    list.appendChild(li);
  });
})();
var contentsKey = (playerKeyFor('contents') || {label: 'F1'}).label;

// A button that closes the contents and goes to `keys` (none: it is the screen shown).
function goButton(label, thumb, keys, isCurrent) {
  var b = document.createElement('button');
  b.type = 'button';
  if (thumb) {
    var img = document.createElement('img');
    img.src = thumb;
    img.alt = '';
    b.appendChild(img);
  }
  b.appendChild(document.createTextNode(label));
  if (isCurrent) b.setAttribute('aria-current', 'true');
  b.addEventListener('click', function() {
    closeContents();
    if (place && keys !== place.keys) goTo(keys, 'push');
  });
  return b;
}

// The part of the essay a screen is in, as the program names it ("A  Nucleoform stuff", "The
// title and the menu"), and the menu's letter of a section's part ('' for the title's).
function letterOf(part) {
  var m = /^(\S)(  |$)/.exec(part);
  return part === kTitlePart || !m ? '' : m[1];
}
// The parts of the map, in their order, each {name, letter, heading, keys, screens}: the title
// and the menu, the sections of the menu last passed (heading: "A. Nucleoform stuff", keys: the
// menu's place and the letter), then any other part a screen is in. A screen whose part is not
// known (kept by an older page) is taken to be in the part of the screen before it.
function mapParts() {
  var parts = [], byName = {};
  function part(name, heading, keys) {
    if (!byName[name]) {
      byName[name] = {name: name, letter: letterOf(name), heading: heading, keys: keys, screens: []};
      parts.push(byName[name]);
    }
    return byName[name];
  }
  part(kTitlePart, kTitlePart, null);
  var menu = null;
  for (var w = trail.length - 1; w >= 1 && !menu; --w)
    if (trail[w] && trail[w].choices.length) menu = trail[w];
  if (menu)
    menu.choices.forEach(function(c) { part(c[0] + '  ' + c[1], c[0] + '. ' + c[1], menu.keys + c[0]); });
  var last = kTitlePart;
  for (var i = 1; i < trail.length; ++i) {
    var t = trail[i];
    if (!t) continue;
    var name = t.section || last;
    var letter = letterOf(name);
    // A section of the menu under its letter, however the menu named it when the screen was kept.
    var known = letter ? parts.filter(function(p) { return p.letter === letter; })[0] : null;
    var p = known || part(name, letter && name.length > 3 ? letter + '. ' + name.slice(3) : name, null);
    p.screens.push(t);
    last = p.name;
  }
  return parts.filter(function(p) { return p.screens.length || p.keys; });
}
function fillMap() {
  contentsMap.textContent = '';
  var parts = mapParts();
  if (!trail.some(function(t) { return t; })) {
    var none = document.createElement('p');
    none.textContent = 'No screen yet.';
    contentsMap.appendChild(none);
    return;
  }
  parts.forEach(function(p) {
    var h = document.createElement('h3');
    h.className = 'part';
    if (p.keys) {
      var go = goButton(p.heading, '', p.keys, false);
      go.title = 'Go to this section, as the menu does';
      h.appendChild(go);
    }
    else h.textContent = p.heading;
    contentsMap.appendChild(h);
    if (!p.screens.length) return;
    var list = document.createElement('ol');
    p.screens.forEach(function(t) {
      var li = document.createElement('li');
      li.appendChild(goButton(t.wait + '. ' + (t.title || t.firstLine || '(no words)'), thumbOf(t), t.keys,
                              place && t.wait === place.wait));
      list.appendChild(li);
    });
    contentsMap.appendChild(list);
  });
}
function mapButtons() {
  return Array.prototype.slice.call(contentsMap.querySelectorAll('button'));
}
function fillContents() {
  // A screen reached while the contents is open fills it anew: the focus stays where it was.
  var all = mapButtons();
  var focused = all.indexOf(document.activeElement);
  document.getElementById('contents-accepts').textContent =
    place ? 'This screen accepts: ' + place.accepts + '.' : 'The essay has not begun.';
  fillMap();
  if (focused >= 0) {
    all = mapButtons();
    if (all.length) all[Math.min(focused, all.length - 1)].focus();
  }
}
// The map or the keys: the page shown, its button and the hint under it.
function showContentsPage(keys) {
  contentsMap.hidden = keys;
  contentsKeys.hidden = !keys;
  contentsTurn.textContent = keys ? 'The screens' : 'The keys';
  contentsTurn.title = (keys ? 'Back to the screens passed (' : 'The player\'s keys (') + contentsKey + ')';
  document.getElementById('contents-hint').textContent = keys ?
    contentsKey + ': back to the screens; Esc closes.' :
    'Arrows move, Enter goes there; ' + contentsKey + ': the player\'s keys; Esc closes.';
  contentsPages.scrollTop = 0;
}
// The screen the reader is at has the focus, with its part's heading above it in view when the
// two fit in the room together.
function focusHere() {
  var now = contentsMap.querySelector('button[aria-current="true"]') || mapButtons()[0];
  if (!now) return;
  now.focus({preventScroll: true});
  var heading = now.closest('ol') ? now.closest('ol').previousElementSibling : null;
  var room = contentsPages.getBoundingClientRect();
  var at = now.getBoundingClientRect();
  if (heading) {
    var top = heading.getBoundingClientRect().top;
    if (top >= room.top && at.bottom <= room.bottom) return;  // both in view as they are
    if (at.bottom - top <= room.height) {
      contentsPages.scrollTop += top - room.top;
      return;
    }
  }
  now.scrollIntoView({block: 'nearest'});
}
function openContents() {
  fillContents();
  showContentsPage(false);
  contents.showModal();
  focusHere();
}
function closeContents() {
  if (contents.open) contents.close();
}
function toggleContents() {
  if (contents.open) closeContents();
  else openContents();
}
function turnContents() {
  var toKeys = !contentsMap.hidden;
  showContentsPage(toKeys);
  if (toKeys) contentsTurn.focus();
  else focusHere();
}
contents.addEventListener('close', function() { canvas.focus({preventScroll: true}); });
pageButton(document.getElementById('contents-close'), closeContents);
pageButton(contentsTurn, turnContents);
pageButton(document.getElementById('key-contents'), toggleContents);
pageButton(document.getElementById('bar-contents'), toggleContents);
// Before the program's key handler (on the document): the keys go to the contents alone.
window.addEventListener('keydown', function(e) {
  if (!contents.open) return;
  e.stopPropagation();
  if (e.key === 'F1') {
    e.preventDefault();
    if (!e.repeat) turnContents();
  } else if (!contentsMap.hidden &&
             (/^Arrow(Up|Down|Left|Right)$/.test(e.key) || e.key === 'Home' || e.key === 'End')) {
    e.preventDefault();
    var all = mapButtons();
    if (all.length === 0) return;
    var i = all.indexOf(document.activeElement);
    var back = e.key === 'ArrowUp' || e.key === 'ArrowLeft';
    i = e.key === 'Home' ? 0 : e.key === 'End' ? all.length - 1 :
        i < 0 ? 0 : Math.max(0, Math.min(all.length - 1, i + (back ? -1 : 1)));
    all[i].focus({preventScroll: true});
    all[i].scrollIntoView({block: 'nearest'});
  }
}, true);
