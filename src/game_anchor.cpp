// Keeps the game library non-empty while subsystems are added one by one.
namespace game {
int linkAnchor = 0;
}
