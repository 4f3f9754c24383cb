// The words of each screen as text: the lines of a wait run on into paragraphs, which go into
// the live region (read out by a screen reader) and the Text view (the Text button, or F2).

// The screen breaks a sentence into lines to fit its width; as text, lines that belong to one
// sentence run on as one paragraph. A blank line ends a paragraph, and so does a line that
// ends a sentence (. ! ? or :, perhaps followed by a closing quote or bracket). A menu's
// entry ("A. Nucleoform stuff") is a paragraph of its own.
var kSentenceEnd = /[.!?:]["'\u2019\u201d)\]]*$/;
var kMenuEntry = /^[A-Z0-9]\. /;
// The copyright sign as the screen draws it: "(C)", or the title's C with a circle drawn
// round it (the C alone, then the two spaces the circle takes).
function readable(line) {
  return line.replace(/\(C\)/g, '\u00a9').replace(/^C {2,}(?=\S)/, '\u00a9 ').trim();
}
function paragraphs(lines) {
  var out = [], open = false;
  lines.forEach(function(raw) {
    var line = readable(raw);
    var entry = kMenuEntry.test(line);
    if (line === '') open = false;
    else if (open && !entry) out[out.length - 1] += ' ' + line;
    else out.push(line);
    open = line !== '' && !entry && !kSentenceEnd.test(line);
  });
  return out;
}

// At each wait for a key the program hands over the texts drawn since the previous wait. They
// go into the live region, which a screen reader reads out, and into the Text view, as
// paragraphs. A wait with no new texts leaves both as they are: the screen still shows those
// words.
function showWords(lines) {
  var shown = paragraphs(lines);
  if (shown.length === 0) return;
  state.texts = lines;
  function fill(box, tag) {
    box.textContent = '';
    shown.forEach(function(line) {
      var p = document.createElement(tag);
      p.textContent = line;
      box.appendChild(p);
    });
  }
  fill(said, 'div');
  fill(words, 'p');
}
var showText = button('show-text', function() { setTextView(!body.classList.contains('text-on')); });
function setTextView(on) {
  body.classList.toggle('text-on', on);
  showText.setAttribute('aria-pressed', String(on));
}
// F2, which the program never uses, shows and hides the Text view. The page takes it before
// the program's key handler sees it.
window.addEventListener('keydown', function(e) {
  if (e.key !== 'F2' || e.ctrlKey || e.altKey || e.metaKey || e.shiftKey) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (!e.repeat) setTextView(!body.classList.contains('text-on'));
}, true);

