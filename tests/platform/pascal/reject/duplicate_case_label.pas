var
  N: Integer;
begin
  N := 3;
  case N of
    1: Print('one');
    2..4: Print('few');
    3: Print('three');
  end;
end.
