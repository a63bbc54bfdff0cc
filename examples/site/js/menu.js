// The guide's menu.
function toggleMenu() {}
