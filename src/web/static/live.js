// Keeps the "Live" page current from the server's event stream. Texts are
// set with textContent only: nothing from the stream becomes markup.
'use strict';
(function () {
  const status = document.getElementById('verbindung');
  const lightText = { gruen: 'grün', rot: 'rot', blinkt: 'blinkt' };

  function showPaths(paths) {
    paths.forEach(function (path, column) {
      path.texte.forEach(function (text, row) {
        const cell = document.querySelector('td[data-weg="' + column + '"][data-zeile="' + row + '"]');
        if (cell && cell.textContent !== text) cell.textContent = text;
      });
    });
  }

  function showLamps(lamps) {
    lamps.forEach(function (lamp) {
      const item = document.querySelector('li[data-lampe="' + CSS.escape(lamp.name) + '"]');
      if (!item) return;
      item.classList.remove('gruen', 'rot', 'blinkt');
      item.classList.add(lamp.zustand);
      item.querySelector('.zustand').textContent = lightText[lamp.zustand] || lamp.zustand;
    });
  }

  function showEvents(lines) {
    const list = document.getElementById('ereignisse');
    const items = lines.slice().reverse().map(function (line) {
      const item = document.createElement('li');
      item.textContent = line;
      return item;
    });
    list.replaceChildren.apply(list, items);
  }

  function connect() {
    const source = new EventSource('/live/ereignisse');
    source.addEventListener('zustand', function (event) {
      const state = JSON.parse(event.data);
      showPaths(state.wege);
      showLamps(state.lampen);
      showEvents(state.ereignisse);
      status.textContent = 'Verbunden.';
      status.classList.remove('getrennt');
    });
    source.addEventListener('error', function () {
      status.textContent = 'Verbindung unterbrochen – verbinde neu …';
      status.classList.add('getrennt');
      if (source.readyState === EventSource.CLOSED) {
        // The browser gave up (the program was away, or the session ended):
        // try again shortly; a page without a session goes to the login.
        setTimeout(function () {
          fetch('/live', { redirect: 'manual' }).then(function (answer) {
            if (answer.type === 'opaqueredirect' || answer.status === 401) window.location.assign('/anmelden');
            else connect();
          }, function () { setTimeout(connect, 2000); });
        }, 2000);
      }
    });
  }

  connect();
})();
