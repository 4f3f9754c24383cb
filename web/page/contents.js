// The contents over the picture (F1, or the strip's Contents): the player's keys, what the
// screen accepts, the menu's sections and the screens passed, each a button that goes there.

// F1 or the strip's Contents: over the picture, the player's keys, what this screen accepts,
// the menu's sections and the screens passed, each a button that goes there. Arrows move
// between them, Enter or a tap goes, Esc or F1 closes. While it is open, keys stay with it.
var contents = document.getElementById('contents');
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
function goButton(label, thumb, keys, isCurrent) {
  var li = document.createElement('li');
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
  li.appendChild(b);
  return li;
}
function fillContents() {
  // A screen reached while the contents is open fills it anew: the focus stays where it was.
  var focused = Array.prototype.indexOf.call(contents.querySelectorAll('.go button'), document.activeElement);
  fillContentsLists();
  if (focused >= 0) {
    var all = contents.querySelectorAll('.go button');
    if (all.length) all[Math.min(focused, all.length - 1)].focus();
  }
}
function fillContentsLists() {
  document.getElementById('contents-accepts').textContent =
    place ? 'This screen accepts: ' + place.accepts + '.' : 'The essay has not begun.';
  var menu = null;
  for (var w = place ? place.wait : 0; w >= 1 && !menu; --w)
    if (trail[w] && trail[w].choices.length) menu = trail[w];
  var sections = document.getElementById('contents-sections');
  sections.textContent = '';
  document.getElementById('contents-sections-part').hidden = !menu;
  if (menu)
    menu.choices.forEach(function(c) {
      sections.appendChild(goButton(c[0] + '. ' + c[1], '', menu.keys + c[0], false));
    });
  var passed = document.getElementById('contents-passed');
  passed.textContent = '';
  for (var i = 1; i < trail.length; ++i) {
    var t = trail[i];
    if (!t) continue;
    passed.appendChild(goButton(t.wait + '. ' + (t.firstLine || '(no words)'), t.thumb, t.keys,
                                place && t.wait === place.wait));
  }
}
function openContents() {
  fillContents();
  contents.showModal();
  var now = contents.querySelector('.go button[aria-current="true"]') ||
            contents.querySelector('.go button');
  if (now) {
    now.focus();
    now.scrollIntoView({block: 'nearest'});
  }
}
function closeContents() {
  if (contents.open) contents.close();
}
function toggleContents() {
  if (contents.open) closeContents();
  else openContents();
}
contents.addEventListener('close', function() { canvas.focus({preventScroll: true}); });
pageButton(document.getElementById('contents-close'), closeContents);
pageButton(document.getElementById('key-contents'), toggleContents);
// Before the program's key handler (on the document): the keys go to the contents alone.
window.addEventListener('keydown', function(e) {
  if (!contents.open) return;
  e.stopPropagation();
  if (e.key === 'F1') {
    e.preventDefault();
    closeContents();
  } else if (/^Arrow(Up|Down|Left|Right)$/.test(e.key) || e.key === 'Home' || e.key === 'End') {
    e.preventDefault();
    var all = Array.prototype.slice.call(contents.querySelectorAll('.go button'));
    if (all.length === 0) return;
    var i = all.indexOf(document.activeElement);
    var back = e.key === 'ArrowUp' || e.key === 'ArrowLeft';
    i = e.key === 'Home' ? 0 : e.key === 'End' ? all.length - 1 :
        i < 0 ? 0 : Math.max(0, Math.min(all.length - 1, i + (back ? -1 : 1)));
    all[i].focus();
  }
}, true);

