// The day's run in the page: DAILY then PLAY by touch plays it instead of the player's game, its
// screen says which run it is, leaving it from the pause panel comes back to the player's menu on
// the DAILY screen, and the player's record is as it was.
import { pageTools } from './app_checks.mjs';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const kLoadSeconds = 120;

export async function checkDailyRun({ page, origin, backTo, check, say }) {
  const { evaluate, state } = pageTools(page);
  const widget = async (name) =>
    JSON.parse(await evaluate(`Module.ccall('sk_web_widget', 'string', ['string'], [${JSON.stringify(name)}])`));
  const until = async (what, seconds = 20) => {
    for (const t0 = Date.now(); Date.now() - t0 < seconds * 1000; await sleep(100)) {
      const v = await what().catch(() => null);
      if (v) return v;
    }
    return null;
  };
  const tap = async (w) => {
    const x = w.rect[0] + w.rect[2] / 2, y = w.rect[1] + w.rect[3] / 2;
    await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 9 }] });
    await sleep(80);
    await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  say('the day\'s run: DAILY, PLAY, then the pause panel\'s MAIN MENU');
  await evaluate('window.skOldPage = true');
  await page.send('Page.navigate', { url: `${origin}/index.html?scene=0` });
  const menu = await until(async () => {
    if (!(await evaluate('window.skOldPage === undefined'))) return null;
    const s = await state();
    return s && s.frames >= 10 && s.scene === 0 && s.progress ? s : null;
  }, kLoadSeconds);
  // A tap while a screen still fades or scales in may land on nothing: tap again until what it
  // opens is there, as a player would.
  const press = async (name, opened, tries = 4) => {
    for (let i = 0; i < tries; ++i) {
      const w = await until(() => widget(name), 10);
      if (!w) return null;
      await tap(w);
      const v = await until(opened, 5);
      if (v) return v;
    }
    return null;
  };
  const play = menu && (await press('DailyButton', () => widget('DailyPlay')));
  const run = play && (await press('DailyPlay', async () => {
    const s = await state();
    return s && s.scene === 2 && s.player ? s : null;
  }));
  const label = run && (await widget('Label'));
  check(
    'DAILY then PLAY plays the day\'s run in the page',
    run && label && /^DAILY \d{4}-\d\d-\d\d/.test(label.text),
    run ? `the arena, "${label ? label.text : 'no label'}"` : 'no run',
  );
  if (run) await evaluate("Module.ccall('sk_web_back', 'number', [], [])");
  const leave = run && (await until(() => widget('MainMenuButton')));
  if (leave) await tap(leave);
  const back = leave && (await until(async () => {
    const s = await state();
    const news = s && s.scene === 0 ? await widget('DailyNews') : null;
    return news && news.text ? { s, news } : null;
  }));
  check(
    'leaving it comes back to the player\'s menu, on the DAILY screen, the record as it was',
    back && /before its end/.test(back.news.text) && JSON.stringify(back.s.progress) === JSON.stringify(menu.progress),
    back ? `"${back.news.text}", the record ${JSON.stringify(back.s.progress) === JSON.stringify(menu.progress) ? 'unchanged' : 'changed'}` : 'not back in the menu',
  );
  await page.send('Page.navigate', { url: backTo });
}
