"""The ghost opponents' bodies: the enemy AI of a local, unnetworked enemy on a map's ghost templates.

match_content.py builds the templates of "GameManager/BotSystem/Spawner" with these parts. A ghost hunts the
local avatar on the map's navigation mesh, shoots it with a ray from its muzzle (ghost damage, from nobody; a
ghost of the player's own side holds its fire), takes the player's shots on its two hit boxes (the head doubles)
and, dead, is removed, so the spawner makes it again at one of its side's points.
"""

HEALTH = 100
DAMAGE = 60
RANGE = 12


def ghost_parts(ids, team):
    """(components, children) of a ghost of `team`; every id comes from `ids`."""
    body, head, bar, muzzle = ids(), ids(), ids(), ids()
    health, body_box, head_box, label = ids(), ids(), ids(), ids()
    components = [
        {"type": "NavMeshAgent", "fields": {"speed": 3.5, "radius": 0.35, "height": 1.8, "stoppingDistance": 1.5}},
        {"type": "Animator", "fields": {"controller": "Monster"}},
        {"type": "QuarnelAI.Enemy_Master", "fields": {"barTransform": {"object": bar}}},
        {"type": "QuarnelAI.Enemy_Reset", "fields": {"hitBox": [{"component": head_box}, {"component": body_box}]}},
        {"type": "QuarnelAI.Enemy_Health", "id": health, "fields": {
            "maxHealth": HEALTH, "enemyHealth": HEALTH, "prize": 0, "unitXp": 0, "dropRandom": False}},
        {"type": "QuarnelAI.Enemy_Attack", "fields": {
            "AttackDamage": DAMAGE, "attackRegularRange": RANGE, "rangerClass": True, "raycastAI": True,
            "bulletEmitter": {"object": muzzle}}},
        {"type": "QuarnelAI.Enemy_Detection", "fields": {"head": {"object": head}, "detecRadius": 180}},
        {"type": "QuarnelAI.Enemy_NavPursue", "fields": {"pursueSpeed": 5.0, "regularSpeed": 3.5,
                                                        "originSpeed": 5.0}},
        {"type": "QuarnelAI.Enemy_NavWander", "fields": {"wanderRange": 10}},
        {"type": "QuarnelAI.Enemy_NavPause"},
        {"type": "QuarnelAI.Enemy_DestinationReached"},
        {"type": "QuarnelAI.Enemy_Animation"},
        {"type": "RakipIsimB", "fields": {"teamID": team}},
    ]
    children = [
        {"name": "Body", "id": body, "tag": "HitBox", "components": [
            {"type": "BoxCollider", "id": body_box, "fields": {"center": [0, 0.9, 0], "size": [0.6, 1.4, 0.5]}},
            {"type": "QuarnelAI.Enemy_TakeDamage", "fields": {"damageMultiplier": 1,
                                                             "enemyHealth": {"component": health}}}]},
        {"name": "Head", "id": head, "tag": "HitBox", "position": [0, 1.75, 0], "components": [
            {"type": "SphereCollider", "id": head_box, "fields": {"radius": 0.2}},
            {"type": "QuarnelAI.Enemy_TakeDamage", "fields": {"damageMultiplier": 2,
                                                             "enemyHealth": {"component": health}}}]},
        {"name": "Muzzle", "id": muzzle, "position": [0, 2.0, 0.3]},
        {"name": "Bar", "id": bar, "position": [0, 2.2, 0]},
        {"name": "NameTag", "id": label, "position": [0, 2.4, 0]},
    ]
    return components, children
